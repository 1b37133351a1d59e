// PLACEHOLDER: minimal document so the message routing links; the full
// document class replaces this file.
#pragma once

#include "kxDebug/kxDebug.h"

namespace quiddoc {

class TQuiddoc : public TDebugComponent {
public:
    explicit TQuiddoc(TComponent* owner = nullptr) : TDebugComponent(owner) {}
    const char* ClassName() const override { return "TQuiddoc"; }
};

}  // namespace quiddoc

// Message routing: components pass a message to the nearest OnMessage handler
// up their owner chain; persistent objects pass it to their owner document.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FunctionType.h"
#include "platform/Object.h"

namespace quiddoc {

enum TkxMessageLevel : uint8_t { mlInfo = 0, mlHint = 1, mlWarning = 2, mlFailure = 3 };

// Display names of the levels: "info", "hint", "warn", "fail".
extern const char* const MessageLevelNames[4];

using TkxMessageEvent =
    std::function<void(TObject* sender, TkxMessageLevel level, const std::string& text)>;

class TDebugComponent : public TComponent {
public:
    explicit TDebugComponent(TComponent* owner = nullptr) : TComponent(owner) {}
    const char* ClassName() const override { return "TDebugComponent"; }

    // Hands the message to the nearest OnMessage handler, starting with this
    // component and climbing the owner chain; dropped when there is none.
    virtual void EmitMessage(TObject* sender, TkxMessageLevel level, const std::string& text);

    TkxMessageEvent OnMessage;
};

class TQuiddoc;

class TDebugPersistent : public TPersistent {
public:
    const char* ClassName() const override { return "TDebugPersistent"; }

    // Forwards to the owner document's EmitMessage; dropped without one.
    virtual void EmitMessage(TObject* sender, TkxMessageLevel level, const std::string& text);

    // The document this object belongs to; none by default. Where the
    // document is kept is up to the subclass (nodes find it from their
    // storage, the source reader holds it).
    TQuiddoc* OwnerDocument() const { return KeptOwnerDocument(); }

protected:
    virtual TQuiddoc* KeptOwnerDocument() const { return nullptr; }
    // The owner document as the component that receives the messages. The
    // document's class is only declared here, so the subclasses that know it
    // supply the conversion; none drops the messages.
    virtual TDebugComponent* MessageReceiver() const { return nullptr; }
};

}  // namespace quiddoc

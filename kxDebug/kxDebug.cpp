/*
 * Routes debug messages: a component hands them to the first OnMessage handler up its owner chain,
 * and a persistent object hands them to the receiver its subclass supplies.
 */
#include "kxDebug/kxDebug.h"

namespace quiddoc {

const char* const MessageLevelNames[4] = {"info", "hint", "warn", "fail"};

void TDebugComponent::EmitMessage(TObject* sender, TkxMessageLevel level, const std::string& text) {
    for (TComponent* c = this; c != nullptr; c = c->Owner()) {
        auto* dc = dynamic_cast<TDebugComponent*>(c);
        // The climb stops at the first owner that is not a TDebugComponent, even when owners above
        // it have handlers.
        if (!dc) return;
        if (dc->OnMessage) {
            dc->OnMessage(sender, level, text);
            return;
        }
    }
}

void TDebugPersistent::EmitMessage(TObject* sender, TkxMessageLevel level, const std::string& text) {
    if (TDebugComponent* receiver = MessageReceiver()) receiver->EmitMessage(sender, level, text);
}

}  // namespace quiddoc

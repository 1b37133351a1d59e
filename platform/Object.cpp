/*
 * Keeps the owner link and the owner's component list in step: construction registers with the
 * owner, destruction detaches both directions, and nothing here frees a component.
 */
#include "platform/Object.h"

#include <algorithm>

namespace quiddoc {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
    // Owned components outlive this one, so their owner link is cleared rather than left dangling.
    for (TComponent* c : components_) c->owner_ = nullptr;
    components_.clear();
    if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::ComponentAt(int index) const {
    if (index < 0 || index >= ComponentCount()) return nullptr;
    return components_[static_cast<size_t>(index)];
}

void TComponent::InsertComponent(TComponent* c) { components_.push_back(c); }

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
}

}  // namespace quiddoc

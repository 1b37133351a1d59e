// Object roots of the library: a named class base, a component with an owner
// chain (used for message routing) and a plain persistent base.
#pragma once

#include <string>
#include <vector>

namespace quiddoc {

// Root of every library object. ClassName answers the class's own name, used
// in failure texts such as "Cannot assign a %s to a %s".
class TObject {
public:
    virtual ~TObject() = default;
    virtual const char* ClassName() const { return "TObject"; }
};

// A component may have an owner component. The owner does not free what it
// owns (C++ ownership stays with the creator); when the owner goes away first,
// the components it owned lose their owner, so no dangling link remains.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const char* ClassName() const override { return "TComponent"; }
    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* ComponentAt(int index) const;

private:
    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};

// Plain persistent base: nothing but the object root.
class TPersistent : public TObject {
public:
    const char* ClassName() const override { return "TPersistent"; }
};

}  // namespace quiddoc

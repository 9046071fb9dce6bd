// Runs finite actions side by side on the same node; it lasts as long as its longest child.
#pragma once

#include <concepts>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Every child starts with the spawn; each one completes at its own duration and is left alone
// after that. Null children are skipped with a log line.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    requires(std::convertible_to<Actions, FiniteTimeAction*>&&...) static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{actions...});
    }

    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    // Every child reversed; shorter children are delayed so that they end where they began.
    Spawn* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return _actions; }

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

}  // namespace engine

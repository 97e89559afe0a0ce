#pragma once

#include "main_view/subscription.hpp"

#include <QLineEdit>
#include <QPointer>

#include <string>
#include <utility>

namespace corvel::main_view {

// The inline alias editor of one settings file, present while its alias is being edited. The input is shown by
// whichever row displays that file; it goes with the AliasEdit, and so does the subscription to its events.
class AliasEdit {
public:
    AliasEdit(std::string file_id, QLineEdit* input, Subscription subscription)
        : file_id(std::move(file_id)), input(input), subscription(std::move(subscription))
    {
    }
    ~AliasEdit()
    {
        // Later, not now: the drop may come from a signal of the input itself.
        if (input)
            input->deleteLater();
    }
    AliasEdit(AliasEdit&& other) noexcept
        : file_id(std::move(other.file_id)), input(std::exchange(other.input, nullptr)),
          subscription(std::move(other.subscription))
    {
    }
    AliasEdit& operator=(AliasEdit&&) = delete;
    AliasEdit(const AliasEdit&) = delete;
    AliasEdit& operator=(const AliasEdit&) = delete;

    // The id of the settings file whose alias is edited (aliases are kept per id).
    std::string file_id;
    QPointer<QLineEdit> input;
    Subscription subscription;
};

} // namespace corvel::main_view

#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace corvel::ui {

// The one value an editor's text field edits, as the field's binding (bind_field_value) reaches it.
template <class Value> struct FieldValue {
    // The text's value when it parses and fits the value; none otherwise.
    std::function<std::optional<Value>(const QString&)> read;
    // The value the field stands for now; none when nothing stands behind it.
    std::function<std::optional<Value>()> stored;
    // Stores a typed value (the document keeps a run of typing in one field as one undo step).
    std::function<void(const Value&)> store;
    // The field shows the stored value again.
    std::function<void()> show;
};

namespace detail {

// What bind_field_value keeps of a field, with its value's type left behind.
struct FieldHooks {
    std::function<bool(const QString&)> accepts;
    // The field shows the stored value (it took the focus, or was rewritten): an edit begins from here.
    std::function<void()> begin;
    std::function<void(const QString&)> edited;
    // The focus left the field holding this text.
    std::function<void(const QString&)> left;
};
void bind_field_hooks(QLineEdit& field, FieldHooks hooks);

} // namespace detail

// Binds `field` to its value. Each edit whose text parses and fits is stored at once; a text that does not changes
// nothing and marks the field with the kit's error border (the property "invalid"). Once the focus leaves the field
// (its own context menu or another window taking it is no leaving), the stored value is the one it shows: the
// text's, else the value from before the edit began, so at most the one undo step of the run is kept. The field is
// shown afresh whenever its text stands for another value than the stored one (a width typed below the minimum
// shows the minimum).
template <class Value> void bind_field_value(QLineEdit& field, FieldValue<Value> value)
{
    struct Edit {
        std::optional<Value> start;
        bool stored_since = false;
    };
    auto edit = std::make_shared<Edit>();
    auto shared = std::make_shared<FieldValue<Value>>(std::move(value));
    detail::bind_field_hooks(field, {[shared](const QString& text) { return shared->read(text).has_value(); },
                                     [shared, edit] {
                                         *edit = {shared->stored(), false};
                                     },
                                     [shared, edit](const QString& text) {
                                         if (const auto typed = shared->read(text)) {
                                             shared->store(*typed);
                                             edit->stored_since = true;
                                         }
                                     },
                                     [shared, edit](const QString& text) {
                                         const auto typed = shared->read(text);
                                         if (!typed && edit->stored_since && edit->start)
                                             shared->store(*edit->start);
                                         *edit = {};
                                         if (!typed || typed != shared->stored())
                                             shared->show();
                                     }});
}

} // namespace corvel::ui

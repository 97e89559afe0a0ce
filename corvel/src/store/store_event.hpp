#pragma once

#include <QMetaType>

#include <memory>
#include <string>

namespace corvel::store {

// What the Store tells its subscribers after a refresh's scan: it replaced the scan, or it failed with a text.
struct StoreEvent {
    enum class Kind { Refreshed, LoadFailed };

    Kind kind = Kind::Refreshed;
    std::shared_ptr<const std::string> error; // the scan's error text; set only for LoadFailed

    static StoreEvent refreshed() { return {Kind::Refreshed, nullptr}; }
    static StoreEvent load_failed(std::string text)
    {
        return {Kind::LoadFailed, std::make_shared<const std::string>(std::move(text))};
    }
};

} // namespace corvel::store

Q_DECLARE_METATYPE(corvel::store::StoreEvent)

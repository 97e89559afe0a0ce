/*
 * Ties a Qt connection to the lifetime of a move-only holder: destroying it or assigning over it
 * disconnects, and moving it hands the connection on.
 */
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace corvel::main_view {

// One signal connection that ends when the object holding it is dropped or replaced.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(QMetaObject::Connection connection) : connection_(std::move(connection)) {}
    ~Subscription() { QObject::disconnect(connection_); }
    // The source is left with an empty connection, so its destructor has nothing to disconnect.
    Subscription(Subscription&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        // Without this test, a self-move would disconnect the very connection it should keep.
        if (this != &other) {
            QObject::disconnect(connection_);
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    // Two holders of one connection would let the first one destroyed end it for the other.
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    bool active() const { return static_cast<bool>(connection_); }

private:
    QMetaObject::Connection connection_;
};

} // namespace corvel::main_view

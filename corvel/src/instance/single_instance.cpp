#include "instance/single_instance.hpp"

#include "logging/logging.hpp"
#include "os/own_files.hpp"
#include "os/path_text.hpp"
#include "os/platform.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <system_error>
#include <utility>

namespace corvel::instance {
namespace {

constexpr QByteArrayView activate_request = "activate\n";
constexpr QByteArrayView activated_reply = "ok\n";
// What a start waits for the running copy at each step; that copy answers at once while its event loop runs.
constexpr int connect_wait_ms = 500;
constexpr int reply_wait_ms = 2000;
constexpr int retry_pause_ms = 100;
// A connection still open this long (no request line sent, or not hung up after the reply) is dropped.
constexpr int idle_connection_ms = 5000;
constexpr qint64 longest_request = 64;

} // namespace

SingleInstance::SingleInstance(std::filesystem::path folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), server_name_(os::instance_socket_name(folder_))
{
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::start(std::chrono::milliseconds patience)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    // QLockFile opens what stands at the name as it is: a named pipe there would hold every start for good.
    const auto lock_path = os::own_file_path(os::OwnFile::instance_lock, folder_);
    if (auto usable = os::check_own_file(os::OwnFile::instance_lock, lock_path); !usable) {
        unguarded_reason_ = std::move(usable.error());
        return Outcome::Unguarded;
    }
    lock_ = std::make_unique<QLockFile>(os::qt_text(lock_path));
    // Held for the whole run: only a holder that no longer runs makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (lock_->tryLock(0)) {
            listen();
            return Outcome::Primary;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            unguarded_reason_ = "the lock file cannot be created";
            return Outcome::Unguarded;
        }
        if (ask_running_copy())
            return Outcome::HandedOver;
        // The running copy cannot listen where something else stands at the socket's name: no answer can come.
        if (auto reachable = os::check_own_file(os::OwnFile::instance_socket, socket_path()); !reachable) {
            unreachable_reason_ = std::move(reachable.error());
            return Outcome::GaveUp;
        }
        if (deadline.hasExpired())
            return Outcome::GaveUp;
        QThread::msleep(retry_pause_ms);
    }
}

std::filesystem::path SingleInstance::socket_path() const
{
    return os::own_file_path(os::OwnFile::instance_socket, folder_);
}

void SingleInstance::release()
{
    stop_answering();
    if (lock_)
        lock_->unlock();
}

bool SingleInstance::ask_running_copy()
{
    QLocalSocket socket;
    socket.connectToServer(server_name_);
    if (!socket.waitForConnected(connect_wait_ms))
        return false;
    socket.write(activate_request.data(), activate_request.size());
    if (!socket.waitForBytesWritten(connect_wait_ms))
        return false;
    if (!socket.canReadLine() && !socket.waitForReadyRead(reply_wait_ms))
        return false;
    return socket.readLine(longest_request) == activated_reply;
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever holds the lock owns the name: a socket file left there by a copy that crashed goes. Anything else
    // there is not ours to remove, and later starts, finding it, give up at once.
    if (auto usable = os::check_own_file(os::OwnFile::instance_socket, socket_path()); !usable) {
        logging::logger(logging::LOGGING_TARGET)
            ->warn("Cannot answer later starts on {}: {}; they will end at once, saying so", server_name_.toStdString(),
                   usable.error());
        return;
    }
    QLocalServer::removeServer(server_name_);
    // A name that cannot be taken leaves later starts waiting for the lock instead of coming to this copy.
    if (!server_->listen(server_name_)) {
        logging::logger(logging::LOGGING_TARGET)
            ->warn("Cannot answer later starts on {}: {}; they will wait for this one to end",
                   server_name_.toStdString(), server_->errorString().toStdString());
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (auto* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(idle_connection_ms, socket, [socket] { socket->abort(); });
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > longest_request)
                        socket->abort();
                    return;
                }
                if (socket->readLine(longest_request) != activate_request) {
                    socket->disconnectFromServer();
                    return;
                }
                emit activation_requested();
                // The asking start hangs up once it has read the reply. Hanging up here instead would lose the
                // reply on Windows, where the server's end of a pipe discards what its client has not read yet.
                socket->write(activated_reply.data(), activated_reply.size());
                socket->flush();
            });
        }
    });
    // Once the event loop has ended nothing would answer: later starts then wait for the lock.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SingleInstance::stop_answering);
}

void SingleInstance::stop_answering()
{
    if (server_ != nullptr)
        server_->close();
}

} // namespace corvel::instance

#include "instance/single_instance.hpp"

#include "logging/logging.hpp"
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

QString lock_file_path(const std::filesystem::path& folder)
{
    return os::qt_text(folder / "corvel.lock");
}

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
    std::error_code error;
    const auto found = std::filesystem::status(folder_ / "corvel.lock", error).type();
    if (found != std::filesystem::file_type::not_found && found != std::filesystem::file_type::regular) {
        unguarded_reason_ = "not a regular file";
        return Outcome::Unguarded;
    }
    lock_ = std::make_unique<QLockFile>(lock_file_path(folder_));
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
        if (deadline.hasExpired())
            return Outcome::GaveUp;
        QThread::msleep(retry_pause_ms);
    }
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
    // Whoever holds the lock owns the name: a socket file left there by a copy that crashed goes.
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

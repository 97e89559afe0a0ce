#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

class QLocalServer;

namespace corvel::instance {

// One Corvel per user: two copies writing the same game files would damage them. The copy that holds the lock file
// "corvel.lock" in the application folder is the one; it listens on a local socket, reachable only by this user,
// through which a later start asks it to bring its window forward.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Primary,    // this copy holds the lock and answers later starts
        HandedOver, // another copy runs and was asked to come forward: this one ends
        Unguarded,  // the lock file cannot be made or is no file (unguarded_reason): runs without the guard
        GaveUp,     // another copy holds the lock but did not answer within the patience, or cannot answer at all
                    // (unreachable_reason): this one ends
    };

    // `folder`: the application folder (created when missing).
    explicit SingleInstance(std::filesystem::path folder, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock, or asks the copy that holds it to come forward. A copy that holds the lock but does not
    // answer is starting up or on its way out (finishing its writes, as before the updater's restart), so both are
    // tried again until `patience` has passed. A lock left by a copy that no longer runs is taken over. Blocks.
    Outcome start(std::chrono::milliseconds patience = std::chrono::seconds(20));

    // Stops answering later starts and gives the lock up: the last step before the process ends, after every
    // write has finished. Later starts then wait for the lock instead of asking this copy.
    void release();

    // The local socket's name: per user and per application folder.
    QString server_name() const { return server_name_; }

    // Why start ran without the guard: "not a regular file" (a pipe, a folder or a device stands at "corvel.lock",
    // refused before it is opened) or "the lock file cannot be created".
    const std::string& unguarded_reason() const { return unguarded_reason_; }

    // Why start gave up at once on the copy that holds the lock, when it did: "not a socket" (something else stands
    // at the socket's name, so that copy cannot listen there). Empty when it gave up after its patience.
    const std::string& unreachable_reason() const { return unreachable_reason_; }

signals:
    // A later start asked for the window to come forward.
    void activation_requested();

private:
    bool ask_running_copy();
    void listen();
    void stop_answering();
    std::filesystem::path socket_path() const;

    std::filesystem::path folder_;
    QString server_name_;
    std::unique_ptr<QLockFile> lock_;
    std::string unguarded_reason_;
    std::string unreachable_reason_;
    QLocalServer* server_ = nullptr;
};

} // namespace corvel::instance

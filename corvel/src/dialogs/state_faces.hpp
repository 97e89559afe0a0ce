#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace corvel::dialogs {

// The face a view read from a file shows while it is read: the muted text of `text_key`, centred.
class LoadingFace final : public QWidget {
    Q_OBJECT

public:
    explicit LoadingFace(const std::string& text_key, QWidget* parent = nullptr);
};

// The face it shows when the read failed: the title of `title_key`, the library's error text and the
// "retry" button ("common.refresh"), which calls `on_retry`.
class LoadFailedFace final : public QWidget {
    Q_OBJECT

public:
    LoadFailedFace(const std::string& title_key, std::function<void()> on_retry, QWidget* parent = nullptr);

    void set_error(const QString& text);

private:
    QLabel* error_;
};

} // namespace corvel::dialogs

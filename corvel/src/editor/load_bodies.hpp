#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace corvel::editor {

// What an editor shows while its file is read: the muted text of `text_key`, centred.
class LoadingBody final : public QWidget {
    Q_OBJECT

public:
    explicit LoadingBody(const std::string& text_key, QWidget* parent = nullptr);
};

// What an editor shows when reading its file failed: the title of `title_key`, the library's error text and the
// "retry" button ("common.refresh"), which calls `on_retry`.
class LoadFailedBody final : public QWidget {
    Q_OBJECT

public:
    LoadFailedBody(const std::string& title_key, std::function<void()> on_retry, QWidget* parent = nullptr);

    void set_error(const QString& text);

private:
    QLabel* error_;
};

} // namespace corvel::editor

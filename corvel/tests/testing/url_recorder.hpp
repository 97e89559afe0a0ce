#pragma once

#include <QObject>
#include <QUrl>

#include <vector>

namespace corvel::testing {

// Takes every address the program opens in the browser (http, https and file) for the life of the object, so
// tests see them and nothing leaves the machine.
class UrlRecorder final : public QObject {
    Q_OBJECT

public:
    UrlRecorder();
    ~UrlRecorder() override;

    const std::vector<QUrl>& opened() const { return opened_; }

public slots:
    void open(const QUrl& url);

private:
    std::vector<QUrl> opened_;
};

} // namespace corvel::testing

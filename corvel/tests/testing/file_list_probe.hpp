#pragma once

#include "corvel/tests/testing/queued_work.hpp"
#include "file_lists/file_row.hpp"
#include "file_lists/file_section_header.hpp"
#include "file_lists/server_file_list.hpp"
#include "file_lists/server_tab_bar.hpp"
#include "main_view/main_view.hpp"
#include "main_view/server_tab.hpp"
#include "store/store.hpp"
#include "ui/elided_label.hpp"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvel::testing {

// What the user sees of a server file list, read from its widgets in screen order.
struct SectionSeen {
    QString title;
    QString count;
    QString profile; // empty when no profile name is shown

    bool operator==(const SectionSeen&) const = default;
};

template <class Widget> std::vector<Widget*> in_screen_order(const QWidget& list)
{
    std::vector<Widget*> found;
    for (auto* widget : list.findChildren<Widget*>())
        if (widget->isVisibleTo(&list) && widget->list_id().endsWith(QStringLiteral("-inline")))
            found.push_back(widget);
    std::ranges::sort(
        found, [&list](auto* a, auto* b) { return a->mapTo(&list, QPoint()).y() < b->mapTo(&list, QPoint()).y(); });
    return found;
}

inline std::vector<SectionSeen> sections_seen(const QWidget& list)
{
    std::vector<SectionSeen> seen;
    for (auto* header : in_screen_order<file_lists::FileSectionHeader>(list)) {
        const auto* profile = header->findChild<QLabel*>(QStringLiteral("profile-name"));
        seen.push_back({header->findChild<QLabel*>(QStringLiteral("section-title"))->text(),
                        header->findChild<QLabel*>(QStringLiteral("section-count"))->text(),
                        profile->isVisibleTo(header) ? profile->text() : QString()});
    }
    return seen;
}

// The rows in screen order, each as its name (and the smaller text beside it, after " | ").
inline std::vector<QString> rows_seen(const QWidget& list)
{
    std::vector<file_lists::FileRow*> rows;
    for (auto* row : list.findChildren<file_lists::FileRow*>())
        if (row->isVisibleTo(&list))
            rows.push_back(row);
    std::ranges::sort(
        rows, [&list](auto* a, auto* b) { return a->mapTo(&list, QPoint()).y() < b->mapTo(&list, QPoint()).y(); });
    std::vector<QString> seen;
    for (auto* row : rows) {
        QString text = row->shown_name();
        if (!row->shown_detail().isEmpty())
            text += " | " + row->shown_detail();
        seen.push_back(text);
    }
    return seen;
}

// A server's file list inside the real main window: its tab chosen with a click, and the window sized so that
// the list is `size` large (the window's minimum is lifted for lists lower than the window allows).
class FileListHost {
public:
    FileListHost(main_view::MainView& view, corvel_core::GameServer server, QSize size)
        : window_(*view.window()), list_(view.findChild<file_lists::ServerFileList*>())
    {
        const auto wanted = main_view::server_tab(server);
        for (auto* tab : window_.findChildren<file_lists::ServerTabButton*>())
            if (tab->tab() == wanted && tab->isVisible())
                QTest::mouseClick(tab, Qt::LeftButton);
        run_queued_work();
        if (view.tab() != wanted)
            throw std::runtime_error("no tab of the server");
        window_.setMinimumSize(1, 1);
        window_.resize(window_.size() + size - list_->size());
        run_queued_work();
    }

    file_lists::ServerFileList& list() const { return *list_; }
    QWidget& host() { return window_; }

private:
    QWidget& window_;
    file_lists::ServerFileList* list_;
};

} // namespace corvel::testing

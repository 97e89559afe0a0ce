/*
 * Reads a server file list back from its live widgets, so a test compares what is on screen rather
 * than the data behind it. The readers collect child widgets, keep those visible within the list,
 * sort them by height on screen and turn their labels into plain values. The host puts such a list
 * into a bare window, wires it to a main view and syncs it at construction and again whenever the
 * view reports a sync. A test therefore builds the host first and passes its list to the readers
 * after a change.
 */
#pragma once

#include "main_window/file_row.hpp"
#include "main_window/file_section_header.hpp"
#include "main_window/main_view.hpp"
#include "main_window/pane_wiring.hpp"
#include "main_window/server_file_list.hpp"
#include "store/store.hpp"
#include "ui/elided_label.hpp"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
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

// Needs a widget type with list_id(). Visibility is judged relative to the list, so a list in a
// hidden window can still be read.
template <class Widget> std::vector<Widget*> in_screen_order(const QWidget& list)
{
    std::vector<Widget*> found;
    for (auto* widget : list.findChildren<Widget*>())
        if (widget->isVisibleTo(&list) && widget->list_id().endsWith(QStringLiteral("-inline")))
            found.push_back(widget);
    // y() alone is relative to a widget's own parent, so both positions are mapped to the list
    // before they are compared.
    std::ranges::sort(found, [&list](auto* a, auto* b) { return a->mapTo(&list, QPoint()).y() < b->mapTo(&list, QPoint()).y(); });
    return found;
}

// Expects the three named labels in every header, the profile label even while it is hidden.
inline std::vector<SectionSeen> sections_seen(const QWidget& list)
{
    std::vector<SectionSeen> seen;
    for (auto* header : in_screen_order<main_window::FileSectionHeader>(list)) {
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
    // Unlike the headers, rows are not filtered by id.
    std::vector<main_window::FileRow*> rows;
    for (auto* row : list.findChildren<main_window::FileRow*>())
        if (row->isVisibleTo(&list))
            rows.push_back(row);
    std::ranges::sort(rows, [&list](auto* a, auto* b) { return a->mapTo(&list, QPoint()).y() < b->mapTo(&list, QPoint()).y(); });
    std::vector<QString> seen;
    for (auto* row : rows) {
        QString text;
        // A row without a visible name still gives an entry, so indexes match the rows on screen.
        if (const auto* name = row->findChild<ui::ElidedLabel*>(QStringLiteral("name")); name && name->isVisibleTo(row))
            text = name->text();
        // With the name "a.dat", a hidden corporation and the id "42" shown, the text is "a.dat |
        // 42".
        for (const auto* detail : {"corporation", "id"})
            if (const auto* label = row->findChild<QLabel*>(QString::fromLatin1(detail)); label && label->isVisibleTo(row))
                text += " | " + label->text();
        seen.push_back(text);
    }
    return seen;
}

// A server's file list on its own, wired to the real view and synced with it the way the browser pane does, at
// a size the test chooses.
class FileListHost {
public:
    FileListHost(main_window::MainView& view, corvel_core::GameServer server, QSize size)
        : list_(new main_window::ServerFileList(&host_))
    {
        auto* column = new QVBoxLayout(&host_);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list_);
        main_window::wire_file_list(view, *list_);
        // The list pointer and the server are copied because the connection outlives this
        // constructor. With no scan, or no install of that server, the list stays as it was.
        const auto sync = [&view, list = list_, server] {
            if (const auto scan = view.store().scan())
                for (const auto& install : scan->servers)
                    if (install.server == server)
                        list->sync(install, view, view.store());
        };
        // Having the list as context object ends the connection when the list is destroyed.
        QObject::connect(&view, &main_window::MainView::synced, list_, sync);
        // Picks up a scan that finished before the connection was made.
        sync();
        host_.resize(size);
        host_.show();
        // Lets the show and layout events run, so positions are settled before a test reads them.
        QTest::qWait(10);
    }

    main_window::ServerFileList& list() const { return *list_; }
    QWidget& host() { return host_; }

private:
    // Declared before list_, whose initializer takes its address. As the Qt parent it also deletes
    // the list.
    QWidget host_;
    main_window::ServerFileList* list_;
};

} // namespace corvel::testing

#pragma once

#include <QString>

#include <vector>

class QDialog;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The pieces both share dialogs are made of.
namespace corvel::share {

class GroupRow;

// Makes `dialog` a 560 px share dialog titled `title` and returns its column (gap 0.75 rem) with the title and
// `description` (small muted text) already in it.
QVBoxLayout* share_dialog_column(QDialog& dialog, const QString& title, const QString& description);

// The group list `name`: a vertical list as tall as its rows, which scrolls beyond 360 px and gives up room down to
// a row and a half where the screen is too low for the whole dialog; rows go into `rows`.
QScrollArea* group_list(const QString& name, QVBoxLayout*& rows);

// Takes the rows out of the list at once and deletes them once control is back in the event loop.
void clear_rows(std::vector<GroupRow*>& rows, QVBoxLayout& layout);

// A line of small muted text, plain.
QLabel* small_muted_text(const QString& text);

} // namespace corvel::share

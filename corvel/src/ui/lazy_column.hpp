#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace corvel::ui {

// The rows of a long list in a scroll area, each built only once it comes within two rows of the view: opening a
// list of hundreds costs the rows a screen shows. Rows not built yet hold their places with space of their shape's
// height (measured on the first row of that shape), so the list has its full length and its scroll bar its range
// from the start. Built rows are kept by key when the list changes: a row whose key stays is placed anew, not made
// again, so a key should name what its row shows.
class LazyColumn final : public QObject {
    Q_OBJECT

public:
    struct Item {
        std::string key;
        // Rows of one shape are of one height until built.
        int shape = 0;
    };
    // Makes the widget of the row at `index` (the column places and shows it).
    using Build = std::function<QWidget*(std::size_t index)>;
    // What the column holds besides the rows: widgets above them, widgets right below them, and one below those
    // that takes the room they leave (an empty list's notice).
    struct Around {
        std::vector<QWidget*> before;
        QWidget* filler = nullptr;
        std::vector<QWidget*> after = {};
    };

    // The rows go into `column`, the layout of `scroll`'s widget (its spacing set to none), between what is `around`
    // them, and a stretch last.
    LazyColumn(QScrollArea& scroll, QVBoxLayout& column, Build build, Around around);

    // The list's rows are now `items`: built rows whose key is gone are retired, the others kept in their new places
    // (at their heights now), and the rows the view reaches are built.
    void set_items(std::vector<Item> items);

    std::size_t size() const { return items_.size(); }
    // The row at `index` when it is built, else null.
    QWidget* built(std::size_t index) const { return index < built_.size() ? built_[index] : nullptr; }
    // The built rows, in list order.
    std::vector<QWidget*> built_rows() const;
    // The row at `index`, built and placed now if it was not yet: a row to scroll to, far from the view.
    QWidget& build_now(std::size_t index);

signals:
    // New rows were built and placed: they join Tab's chain where they stand.
    void rows_built();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_row(std::size_t index);
    int shape_height(int shape);
    // Measures every shape in the list; result: the tallest.
    int measure_shapes();
    int height_of(std::size_t index);
    bool build_near_view();
    void lay_out();
    void fill_view();

    QScrollArea& scroll_;
    QVBoxLayout& column_;
    Build build_;
    Around around_;
    std::vector<Item> items_;
    std::vector<QWidget*> built_;
    std::vector<std::pair<int, int>> shape_heights_;
    bool filling_ = false;
};

} // namespace corvel::ui

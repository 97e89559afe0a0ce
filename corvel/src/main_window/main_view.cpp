#include "main_window/main_view.hpp"

#include "i18n/i18n.hpp"
#include "store/global_store.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace corvel::main_window {

MainView::MainView(QWidget* parent) : QWidget(parent), store_(store::global_store()), loading_(new QLabel(this))
{
    setObjectName(QStringLiteral("main-view"));
    loading_->setObjectName(QStringLiteral("loading"));
    loading_->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->addWidget(loading_);
    connect(&store_, &store::Store::changed, this, &MainView::sync);
    sync();
}

void MainView::sync()
{
    loading_->setText(translate("common.loading"));
    loading_->setVisible(store_.loading());
}

} // namespace corvel::main_window

/*
 * Puts the flat bookmark table on screen and passes what the user does there back to table_.
 * Header clicks, selection changes, the primary action and menu requests go from header_ and view_
 * into table_ or are answered from it; its signals come back to move the sort indicator, renew the
 * header and scroll. Order and selection live in table_, while this widget remembers which columns
 * its header was last built for.
 */
#include "ui/BookmarkTableView.h"

#include "ui/ColumnHeader.h"
#include "ui/LinkMenu.h"
#include "ui/RowSelection.h"
#include "ui/SectionedTableView.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

BookmarkTableView::BookmarkTableView(const Library& library, BookmarkTable::Inputs inputs, Defaults defaults,
                                     BookmarkTable::Options options, QWidget* parent)
    : QWidget(parent), table_(library, std::move(inputs), std::move(options)),
      model_(new BookmarkModel(table_, library, this)), view_(new SectionedTableView(this))
{
    setObjectName(QStringLiteral("bookmarkTable"));
    view_->setObjectName(QStringLiteral("bookmarkTableView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setModel(model_);
    headerColumns_ = model_->columns();
    header_ = new ColumnHeader(view_->header(), model_->columnSpecs(), ColumnLayout::bookmarkSearchKey,
                               std::move(defaults), this);

    // The header reports a position, which counts only while it lies within the model's current
    // columns; at() must not be reached with any other index.
    connect(header_, &ColumnHeader::sortRequested, this, [this](int logical) {
        if (logical >= 0 && logical < model_->columns().size())
            table_.sortBy(model_->columns().at(logical));
    });
    connect(&table_, &BookmarkTable::orderChanged, this, &BookmarkTableView::showSortIndicator);
    connect(&table_, &BookmarkTable::published, this, &BookmarkTableView::published);
    connect(&table_, &BookmarkTable::rowCountChanged, this, &BookmarkTableView::rowCountChanged);
    // The explicit return type hands out table_'s own set; without it the lambda would return a
    // temporary copy.
    new RowSelection(
        view_, SectionedModel::rowIDRole, [this]() -> const QSet<QString>& { return table_.selection(); },
        [this](QSet<QString> ids) { table_.setSelection(std::move(ids)); }, this);
    connect(view_, &SectionedTableView::primaryAction, this, [this](const QSet<QString>& ids) { table_.open(ids); });
    connect(view_, &SectionedTableView::menuRequested, this, &BookmarkTableView::showMenu);
    showSortIndicator();
}

BookmarkTableView::~BookmarkTableView() = default;

void BookmarkTableView::setInputs(BookmarkTable::Inputs inputs)
{
    table_.setInputs(std::move(inputs));
}

void BookmarkTableView::published(bool newList)
{
    // The model has already taken the rows (it was connected first); a new list starts at the top.
    if (model_->columns() != headerColumns_) {
        headerColumns_ = model_->columns();
        header_->setColumns(model_->columnSpecs());
        // Columns that come or go shift the positions after them, so the indicator has to be
        // placed again.
        showSortIndicator();
    }
    if (newList)
        view_->scrollToTop();
}

void BookmarkTableView::showSortIndicator()
{
    const BookmarkTable::Order& order = table_.order();
    // Only the first sort column is shown. If it is third in the model the position is 2; an empty
    // order, or a column the model does not have, gives -1.
    const int logical = order.isEmpty() ? -1 : static_cast<int>(model_->columns().indexOf(order.first().column));
    header_->showSortIndicator(logical, order.isEmpty() ? SortOrder::forward : order.first().order);
}

void BookmarkTableView::showMenu(const QSet<QString>& ids, const QPoint& globalPosition)
{
    const BookmarkTable::MenuArguments arguments = table_.menuArguments(ids);
    const auto onlySite = [this](const QString& site) {
        if (onlySite_)
            onlySite_(site);
    };
    LinkMenu links{arguments.items, onlySite, arguments.editTarget, std::nullopt};
    // Built afresh for each opening, from the rows chosen now.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    links.addTo(*menu);
    if (menu->isEmpty()) {
        // A menu that is never shown never closes, so WA_DeleteOnClose would not free it.
        delete menu;
        return;
    }
    menu->popup(globalPosition);
}

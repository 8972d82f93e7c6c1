/*
 * Lays out a lock symbol, a headline with a hint below it, and one or two buttons. The hint is the
 * only part that changes later: showHint() asks the settings pages for a text matching the folder
 * in the current snapshot, so the owner calls it again before showing the strip.
 */
#include "ui/window/FullDiskAccessBanner.h"

#include "ui/Symbols.h"

#include "library/Library.h"
#include "platform/SettingsPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FullDiskAccessBanner::FullDiskAccessBanner(Library& library, SettingsPages& pages, QWidget* parent)
    : DetailStrip(parent), library_(library), pages_(pages)
{
    setObjectName(QStringLiteral("fullDiskAccessBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* lock = new QLabel(this);
    lock->setPixmap(Symbols::icon(QStringLiteral("lock.fill"), QColor(0xff, 0x95, 0x00))
                        .pixmap(QSize(20, 20), devicePixelRatioF()));
    layout->addWidget(lock);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(tr("Pellory can't read Safari yet"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    texts->addWidget(title);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("hint"));
    // The hint is made from a folder name, so plain text keeps characters such as < or & from
    // being read as markup.
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(hint_);
    showHint();
    layout->addLayout(texts, 1);

    if (pages.hasFullDiskAccessPage()) {
        auto* open = new QPushButton(tr("Open Settings"), this);
        open->setObjectName(QStringLiteral("openSettings"));
        layout->addWidget(open);
        // The lambda holds a reference, so the pages object must live for as long as the button
        // can be clicked.
        connect(open, &QPushButton::clicked, this, [&pages] { pages.openFullDiskAccessPage(); });
    }
    auto* reload = new QPushButton(tr("Reload"), this);
    reload->setObjectName(QStringLiteral("reload"));
    layout->addWidget(reload);
    // Starts the load on the library itself, not through ContentView::reload(), which the
    // toolbar's button uses.
    connect(reload, &QPushButton::clicked, this, [&library] { library.load(); });
}

void FullDiskAccessBanner::showHint()
{
    hint_->setText(pages_.fullDiskAccessHint(library_.snapshot().safariRefusedFolder));
}

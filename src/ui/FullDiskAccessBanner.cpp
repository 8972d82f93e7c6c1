/*
 * Builds a strip that says a browser's data cannot be read yet and offers ways on: a button to the
 * settings page and one that loads the library again. It keeps no state of its own; the buttons
 * call straight into pages and library.
 */
#include "ui/FullDiskAccessBanner.h"

#include "ui/Symbols.h"

#include "library/Library.h"
#include "platform/SettingsPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FullDiskAccessBanner::FullDiskAccessBanner(Library& library, SettingsPages& pages, QWidget* parent)
    : DetailStrip(parent)
{
    setObjectName(QStringLiteral("fullDiskAccessBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* lock = new QLabel(this);
    // Asked for at the screen's pixel ratio to stay sharp: at ratio 2, 20 by 20 means 40 by 40
    // pixels.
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
    auto* hint = new QLabel(pages.fullDiskAccessHint(), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(hint);
    layout->addLayout(texts, 1);

    // Without such a page the hint stands alone, with Reload still offered.
    if (pages.hasFullDiskAccessPage()) {
        auto* open = new QPushButton(tr("Open Settings"), this);
        open->setObjectName(QStringLiteral("openSettings"));
        layout->addWidget(open);
        // Both click handlers hold references, so pages and library must outlive the banner.
        connect(open, &QPushButton::clicked, this, [&pages] { pages.openFullDiskAccessPage(); });
    }
    auto* reload = new QPushButton(tr("Reload"), this);
    reload->setObjectName(QStringLiteral("reload"));
    layout->addWidget(reload);
    connect(reload, &QPushButton::clicked, this, [&library] { library.load(); });
}

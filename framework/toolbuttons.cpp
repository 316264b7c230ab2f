#include "framework/toolbuttons.h"

#include <QIcon>
#include <QToolButton>

#include "framework/stdforms.h"

namespace zq::fw {

QToolButton* makeToolButton(QWidget* bar, const ButtonDef& d, bool english) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(d.name));
    b->setText(english ? QString::fromLatin1(d.englishCaption) : QString::fromUtf16(d.caption));
    if (d.tip) b->setToolTip(english ? QString::fromLatin1(d.englishTip) : QString::fromUtf16(d.tip));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(d.theme), bar->style()->standardIcon(d.fallback)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::TabFocus);
    setAccessKey(b, QChar::fromLatin1(d.key));
    return b;
}

}  // namespace zq::fw

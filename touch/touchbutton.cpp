/*
 * Gives the buttons a caption label with a clear touch area over the whole face, and hands a click
 * on that area to the derived class's touch. Colours and font are kept here, and paintEvent draws
 * the face from the back colour and specialEffect, so whatever changes either of these must call
 * update.
 */
#include "touch/touchbutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "touch/tablebtn.h"
#include "touch/touchsql.h"

namespace zq::touch {

TouchButton::TouchButton(Host& host, int borderWidth, const QString& area, QWidget* parent)
    : QWidget(parent), m_host(host), m_border(borderWidth) {
    m_gname = new QLabel(this);
    m_gname->setObjectName(QStringLiteral("gname"));
    m_gname->setWordWrap(true);
    m_gname->setAlignment(Qt::AlignCenter);
    m_gname->installEventFilter(this);
    m_area = new Shape(this);
    m_area->setObjectName(area);
    m_area->filled = false;
    connect(m_area, &Shape::clicked, this, [this] { touch(); });
    setCaptionColour(0);
}

void TouchButton::setCaptionColour(qint64 colour) {
    m_caption = colour;
    QPalette p = m_gname->palette();
    p.setColor(QPalette::WindowText, colourNumber(colour));
    m_gname->setPalette(p);
}

void TouchButton::setBackColour(qint64 colour) {
    m_back = colour;
    update();
}

// An empty name or a size of 0 or less leaves that part of the font as it is.
void TouchButton::setCaptionFont(const QString& name, double size) {
    QFont f = m_gname->font();
    if (!name.isEmpty()) f.setFamily(name);
    if (size > 0) f.setPointSizeF(size);
    m_gname->setFont(f);
}

void TouchButton::resizeEvent(QResizeEvent*) {
    m_gname->setGeometry(rect().adjusted(m_border, m_border, -m_border, -m_border));
    placeChildren();
    m_area->setGeometry(rect());
    // Raised last so that it also covers what placeChildren laid out; otherwise those children
    // would take the clicks.
    m_area->raise();
}

void TouchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colourNumber(m_back));
    if (m_border > 0) {
        p.setPen(QPen(specialEffect == 1 ? Qt::darkGray : Qt::gray, m_border));
        p.drawRect(rect().adjusted(m_border / 2, m_border / 2, -(m_border + 1) / 2, -(m_border + 1) / 2));
    }
}

bool TouchButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_gname && event->type() == QEvent::MouseButtonRelease) {
        specialEffect = 1;
        update();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zq::touch

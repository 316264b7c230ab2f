/*
 * Gives scripts access by name to a widget tree: a name is classified, then read, written, called
 * or followed to a nested control. kind() tries the fixed property names first, then the method
 * names, a descendant's objectName, a plain Qt property of the widget and last one of the caption
 * owner. The other calls look the name up again themselves, so their order has to agree with
 * kind(). The widget is held weakly, and each entry point gives an empty, null or false result
 * once it is gone.
 */
#include "framework/scriptcontrols.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/script/watchdog.h"

namespace zq::script {

namespace {

// Properties a script may not touch through the generic path.
bool blockedProperty(const QByteArray& name) {
    return name == "objectName" || name == "styleSheet";
}

// Keeps the generic path to booleans, numbers and text; properties such as fonts, palettes or
// geometry are refused even though Qt could read them.
bool plainType(int typeId) {
    switch (typeId) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::QString: return true;
    default: return false;
    }
}

// The plain Qt property of `o` named `name` (case-insensitive); invalid when none.
QMetaProperty plainProperty(const QObject* o, const QString& name) {
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) != 0) continue;
        // The first name match ends the search even when it is refused, so the name then counts as
        // unknown to the callers.
        if (blockedProperty(p.name()) || !plainType(p.metaType().id())) return {};
        return p;
    }
    return {};
}

// A plain property the window's own class declares (not QWidget's), such as
// a print window's page length: the window's, reached from its form's root.
QMetaProperty windowProperty(const QObject* window, const QString& name) {
    const QMetaProperty p = plainProperty(window, name);
    // Property indexes run from the base class down, so those below QWidget's count belong to
    // QObject or QWidget. Only an index at or past that count comes from a derived class; "width"
    // is therefore refused here.
    return p.isValid() && p.propertyIndex() >= QWidget::staticMetaObject.propertyCount() ? p : QMetaProperty();
}

// Entries must be lower case, because kind() looks up a lowered name. A name added here also needs
// a branch in get() and, if writable, in set().
const QStringList& namedProperties() {
    static const QStringList n{"name",   "caption",  "text",   "value", "tooltip", "visible",  "enabled",  "readonly",
                               "left",   "top",      "width",  "height", "fontsize", "fontbold", "forecolor",
                               "backcolor"};
    return n;
}

// Red sits in the lowest byte: red 255, green 128, blue 0 packs to 255 + 32768 = 33023, and
// unpackColor takes the same three values out again.
int packColor(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }
QColor unpackColor(int v) { return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }

// Names the Qt property that holds the control's text, or nothing. A combo box that is not
// editable gets no text property; its current entry is reached through "value" instead.
QByteArray textProperty(const QWidget* w) {
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) return "plainText";
    if (w->metaObject()->indexOfProperty("text") >= 0) return "text";
    if (auto* c = qobject_cast<const QComboBox*>(w); c && c->isEditable()) return "currentText";
    return {};
}

}  // namespace

WidgetControl::WidgetControl(QWidget* widget, QWidget* captionOwner) : m_widget(widget), m_captionOwner(captionOwner) {}

QWidget* WidgetControl::find(const QString& name) const {
    if (!m_widget || name.isEmpty()) return nullptr;
    // Breadth first, so a direct child wins over a deeper namesake.
    QList<QObject*> level{m_widget.data()};
    while (!level.isEmpty()) {
        QList<QObject*> next;
        for (QObject* o : level)
            for (QObject* c : o->children()) {
                // Only widgets can match, but children of other objects are searched too, so a
                // widget below a non-widget is still found. The starting widget itself is never a
                // match.
                auto* w = qobject_cast<QWidget*>(c);
                if (w && c->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
                next << c;
            }
        level = next;
    }
    return nullptr;
}

QString WidgetControl::kind(const QString& name) const {
    if (!m_widget) return {};
    const QString n = name.toLower();
    // The fixed names win, so a child control called "text" is reported as the property and not as
    // a child.
    if (namedProperties().contains(n)) return QStringLiteral("prop");
    if (n == u"setfocus" || n == u"refresh" || (n == u"click" && qobject_cast<QAbstractButton*>(m_widget)))
        return QStringLiteral("method");
    // A child comes before a generic Qt property of the same name.
    if (find(name)) return QStringLiteral("child");
    if (plainProperty(m_widget, name).isValid()) return QStringLiteral("prop");
    if (m_captionOwner && windowProperty(m_captionOwner, name).isValid()) return QStringLiteral("prop");
    return {};
}

QVariant WidgetControl::get(const QString& name) const {
    QWidget* w = m_widget;
    if (!w) return {};
    const QString n = name.toLower();
    if (n == u"name") return w->objectName();
    // The root reads its window's title. Other controls try a "title" property, as a group box
    // has, then their text, then their own window title.
    if (n == u"caption") {
        if (m_captionOwner) return m_captionOwner->windowTitle();
        if (w->metaObject()->indexOfProperty("title") >= 0) return w->property("title");
        QByteArray p = textProperty(w);
        return p.isEmpty() ? QVariant(w->windowTitle()) : w->property(p);
    }
    if (n == u"text") {
        QByteArray p = textProperty(w);
        return p.isEmpty() ? QVariant() : w->property(p);
    }
    if (n == u"value") {
        // The order matters: a checkable button also has a text, and its checked state must be
        // found before that text.
        if (w->metaObject()->indexOfProperty("value") >= 0) return w->property("value");
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) return b->isChecked();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        QByteArray p = textProperty(w);
        return p.isEmpty() ? QVariant() : w->property(p);
    }
    if (n == u"tooltip") return w->toolTip();
    // Asks for the control's own hidden flag. A child of a window not yet on screen still reads as
    // visible, where isVisible() would say false.
    if (n == u"visible") return !w->isHidden();
    if (n == u"enabled") return w->isEnabled();
    if (n == u"readonly") return w->property("readOnly").toBool();
    if (n == u"left") return w->x();
    if (n == u"top") return w->y();
    if (n == u"width") return w->width();
    if (n == u"height") return w->height();
    // Qt gives -1 here for a font whose size was set in pixels.
    if (n == u"fontsize") return w->font().pointSize();
    if (n == u"fontbold") return w->font().bold();
    if (n == u"forecolor") return packColor(w->palette().color(QPalette::WindowText));
    if (n == u"backcolor") return packColor(w->palette().color(QPalette::Window));
    if (QMetaProperty p = plainProperty(w, name); p.isValid()) return p.read(w);
    if (QMetaProperty p = m_captionOwner ? windowProperty(m_captionOwner, name) : QMetaProperty(); p.isValid())
        return p.read(m_captionOwner);
    return {};
}

bool WidgetControl::set(const QString& name, const QVariant& value) {
    QWidget* w = m_widget;
    if (!w) return false;
    const QString n = name.toLower();
    if (n == u"caption") {
        if (m_captionOwner) {
            m_captionOwner->setWindowTitle(value.toString());
            return true;
        }
        if (w->metaObject()->indexOfProperty("title") >= 0) return w->setProperty("title", value.toString());
        QByteArray p = textProperty(w);
        // Unlike get(), writing does not fall back to the control's window title.
        if (p.isEmpty()) return false;
        return w->setProperty(p, value.toString());
    }
    if (n == u"text") {
        QByteArray p = textProperty(w);
        return !p.isEmpty() && w->setProperty(p, value.toString());
    }
    if (n == u"value") {
        if (w->metaObject()->indexOfProperty("value") >= 0) return w->setProperty("value", value);
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            b->setChecked(value.toBool());
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // On a combo box that is not editable this selects the matching entry; a text not in
            // the list leaves the selection unchanged, and the result is still true.
            c->setCurrentText(value.toString());
            return true;
        }
        QByteArray p = textProperty(w);
        return !p.isEmpty() && w->setProperty(p, value.toString());
    }
    if (n == u"tooltip") {
        w->setToolTip(value.toString());
        return true;
    }
    if (n == u"visible") {
        w->setVisible(value.toBool());
        return true;
    }
    if (n == u"enabled") {
        w->setEnabled(value.toBool());
        return true;
    }
    // The property must exist first: setProperty() with an unknown name would leave a dynamic
    // property on the widget.
    if (n == u"readonly") return w->metaObject()->indexOfProperty("readOnly") >= 0 && w->setProperty("readOnly", value.toBool());
    if (n == u"left" || n == u"top" || n == u"width" || n == u"height") {
        // One edge or size changes and the rest stays: a 100 by 30 control at (10, 20) given width
        // 50 remains at (10, 20), 50 by 30.
        QRect g = w->geometry();
        const int v = value.toInt();
        if (n == u"left") g.moveLeft(v);
        else if (n == u"top") g.moveTop(v);
        else if (n == u"width") g.setWidth(v);
        else g.setHeight(v);
        w->setGeometry(g);
        return true;
    }
    if (n == u"fontsize" || n == u"fontbold") {
        QFont f = w->font();
        if (n == u"fontsize") {
            // Qt accepts only positive point sizes; a value that is no number converts to 0 and is
            // refused here too.
            if (value.toInt() <= 0) return false;
            f.setPointSize(value.toInt());
        } else {
            f.setBold(value.toBool());
        }
        w->setFont(f);
        return true;
    }
    if (n == u"forecolor" || n == u"backcolor") {
        QPalette pal = w->palette();
        const QColor c = unpackColor(value.toInt());
        if (n == u"forecolor") {
            // Widgets draw their text with different palette roles, so all three are set; get()
            // reads back WindowText alone.
            pal.setColor(QPalette::WindowText, c);
            pal.setColor(QPalette::Text, c);
            pal.setColor(QPalette::ButtonText, c);
        } else {
            pal.setColor(QPalette::Window, c);
            pal.setColor(QPalette::Base, c);
            // Without this a plain child widget would not paint its Window colour.
            w->setAutoFillBackground(true);
        }
        w->setPalette(pal);
        return true;
    }
    // The name can be read but not changed, since find() locates controls by it.
    if (n == u"name") return false;
    if (QMetaProperty p = plainProperty(w, name); p.isValid()) return p.isWritable() && p.write(w, value);
    const QMetaProperty p = m_captionOwner ? windowProperty(m_captionOwner, name) : QMetaProperty();
    return p.isValid() && p.isWritable() && p.write(m_captionOwner, value);
}

QObject* WidgetControl::child(const QString& name) const {
    QWidget* w = find(name);
    // Each call creates a new wrapper. With no caption owner, a nested control's "caption" is its
    // own, and the window's properties are not reachable through it.
    return w ? new WidgetControl(w, nullptr) : nullptr;
}

// An unknown name does nothing, and the result is invalid in each case. "refresh" only schedules a
// repaint.
QVariant WidgetControl::call(const QString& name) {
    QWidget* w = m_widget;
    if (!w) return {};
    const QString n = name.toLower();
    // What the click makes the window do is the script's time; a message
    // box it shows pauses the clock while it waits for the user.
    if (n == u"setfocus") w->setFocus(Qt::OtherFocusReason);
    else if (n == u"refresh") w->update();
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && n == u"click") b->click();
    return {};
}

ScriptHost::RootMaker widgetRoot(QWidget* form, QWidget* window) {
    // Weak pointers, because the maker can be called after the form is gone; it then returns null.
    // Each call makes a fresh root.
    QPointer<QWidget> f(form), w(window ? window : form);
    return [f, w]() -> ScriptControl* { return f ? new WidgetControl(f, w) : nullptr; };
}

}  // namespace zq::script

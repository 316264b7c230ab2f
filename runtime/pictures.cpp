/*
 * Builds the digit masks and separated number texts for fields and documents, and answers small
 * questions about dates and form members. fillNumberPictures() turns the decimals settings into
 * masks through getimk() and leaves them in the shared state. getcomma() does not use those masks;
 * its caller passes width and decimals. isSenabled() walks a member path below a given form, or
 * below the one activeForm() finds.
 */
#include "runtime/pictures.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QWidget>

#include <algorithm>

#include "runtime/mainwindow.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::rt {

namespace {

const QString kSeparatorPicture = QStringLiteral("9,999,999,999,999,999,999");

// Floor division, also for a negative numerator.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The whole digits with a comma between groups of three.
QString separated(const QString& digits) {
    // Expects bare digits, as a sign would be counted as one. A comma goes in wherever a multiple
    // of three digits is left: "1234567" has six left at index 1 and three at index 4, giving
    // "1,234,567".
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

// The number read from the start of `text`, up to the first character that
// cannot belong to it.
Decimal leadingNumber(const QString& text) {
    // A comma ends the number, so "1,234.50" reads as 1. That is enough for getcomma(), which only
    // asks whether the result is above zero.
    int end = 0;
    bool point = false;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c.isDigit() || (c == u'-' && end == 0) || (c == u'.' && !point)) {
            point = point || c == u'.';
            ++end;
        } else {
            break;
        }
    }
    QString part = text.left(end);
    if (part.endsWith(u'.'))
        part.chop(1);
    return Decimal::fromString(part);
}

QWidget* activeForm() {
    QWidget* main = MainWindow::instance();
    QWidget* w = QApplication::activeWindow();
    // An active dialog wins over the sub-windows. With the main window active, or no window of the
    // application, the current sub-window's inner widget is taken, not its frame.
    if (w && w != main)
        return w;
    if (auto* mw = MainWindow::instance()) {
        if (QMdiSubWindow* sub = mw->mdiArea()->currentSubWindow())
            return sub->widget();
    }
    return nullptr;
}

}  // namespace

QString getimk(int width, const QString& decimals) {
    width = std::max(width, 0);
    const QString d = decimals.trimmed();
    if (d.isEmpty() || d == QLatin1String("0"))
        return QString(width, u'9');
    // Width 13 with "2" gives 13 - 2 - 1 = 10 nines, the point and two nines.
    const int n = setting::digitOf(d);
    const int whole = std::max(width - n - 1, 0);
    return QString(whole, u'9') + u'.' + QString(n, u'9');
}

void fillNumberPictures() {
    State& s = state();
    // The settings are copied, so this has to run again after they change. homeTotal() feeds both
    // the cAmo and the cItot fields, which therefore come out equal.
    const QString qty = setting::decimals::quantity(), pri = setting::decimals::price(), amo = setting::decimals::homeTotal();
    s.cQtydec = setting::digitOf(qty);
    s.cPridec = setting::digitOf(pri);
    s.cAmodec = setting::digitOf(amo);
    s.cQtypic = getimk(13, qty);
    s.cPripic = getimk(14, pri);
    s.cAmopic = getimk(14, amo);
    const QString otot = setting::decimals::foreignTotal(), itot = setting::decimals::homeTotal();
    s.cOtotdec = setting::digitOf(otot);
    s.cItotdec = setting::digitOf(itot);
    s.cOtotpic = getimk(14, otot);
    s.cItotpic = getimk(14, itot);
}

QString getpiccomma(int width, int decimals) {
    QString pic = kSeparatorPicture;
    // Width 14 with 2 decimals cuts to "999,999,999.99". Width 15 would begin with a comma, so a
    // nine goes in front and the result is 16 characters long.
    if (decimals > 0)
        pic += u'.' + QString(std::min(decimals, 7), u'9');
    pic = pic.right(std::max(width, 0));
    if (pic.startsWith(u','))
        pic.prepend(u'9');
    return pic;
}

QString getcomma(const Decimal& value, int width, int decimals) {
    decimals = std::clamp(decimals, 0, Decimal::kScale);
    const Decimal r = value.rounded(decimals);
    // The sign is dropped here because separated() takes digits only; it is put back at the end.
    const QString whole = separated(r.abs().truncated(0).toString(0));
    QString result;
    if (decimals > 0) {
        // A fixed-point field of `width` characters: the decimals shrink
        // until the number fits; with none left there is no point.
        QString fixed;
        for (int k = decimals; k >= 1; --k) {
            const QString t = value.abs().rounded(k).toString(k);
            if (t.size() <= width) {
                fixed = t;
                break;
            }
        }
        if (!fixed.isEmpty())
            result = whole + u'.' + fixed.mid(fixed.indexOf(u'.') + 1);
        else
            result = value.rounded(0).toString(0);
    } else {
        result = whole;
    }
    // The test looks at the finished text, so a negative value shown as "0.00" stays unsigned. The
    // whole-number fallback may already carry its minus, which reads as below zero and so is not
    // doubled.
    if (value.isNegative() && Decimal() < leadingNumber(result))
        result.prepend(u'-');
    // The field grows by the room the commas need: width 14 with 2 decimals gives 14 + 10 / 3 =
    // 17, so 1234567.89 becomes "1,234,567.89" behind five blanks. A narrow field makes the
    // numerator negative, where plain division would round towards zero.
    const int field = std::max(width + floorDiv(width - decimals - 2, 3), 0);
    return result.size() >= field ? result : result.rightJustified(field, u' ');
}

int GetMmaxday(const QString& form, const QString& year, const QString& month) {
    Q_UNUSED(form);  // the text form of the date; the days do not depend on it
    bool yearOk = false, monthOk = false;
    int y = year.trimmed().toInt(&yearOk);
    int m = month.trimmed().toInt(&monthOk);
    if (!yearOk || !monthOk)
        return 0;
    // The first day of the next month, one day back.
    if (month >= QLatin1String("12")) {
        ++y;
        m = 1;
    } else {
        ++m;
    }
    // Going back from the next month leaves leap years to QDate: 2024 and "02" give 1 March, one
    // day back is the 29th. A date QDate rejects, such as one in year 0, answers 0.
    const QDate first(y, m, 1);
    return first.isValid() ? first.addDays(-1).day() : 0;
}

QString capdate(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("    ,    ");
    static const char* const months[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUN.",
                                         "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    // Years below 1000 are filled with zeros to four digits.
    return QString::fromLatin1(months[date.month() - 1]) + u' ' + QString::number(date.day()) +
           QStringLiteral(" ,") + QString::number(date.year()).rightJustified(4, u'0');
}

QVariant isSenabled(const QString& path) { return isSenabled(path, activeForm()); }

QVariant isSenabled(const QString& path, QObject* form) {
    if (!form)
        return false;
    const QStringList parts = path.trimmed().split(u'.');
    QObject* obj = form;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        // Each name is searched at any depth below the object found before it, so a path may leave
        // out containers in between.
        obj = obj->findChild<QObject*>(parts.at(i).trimmed(), Qt::FindChildrenRecursively);
        if (!obj)
            return false;
    }
    const QByteArray name = parts.last().trimmed().toLatin1();
    // The property keeps its own type, so a caption comes back as text; only an unknown name turns
    // into false.
    const QVariant v = obj->property(name.constData());
    return v.isValid() ? v : QVariant(false);
}

}  // namespace zq::rt

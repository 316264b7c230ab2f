/*
 * Turns an order line's figures into what the customer sees: fixed-width Big5 rows for a serial
 * pole display, and rows in the second screen's tables. For the pole, a PoleLayout decides how
 * poleLines arranges the PoleFigures, and showOnPole encodes those rows and drives a PolePort.
 * SerialPolePort holds the device between open and close and reads its handshaking mode only while
 * opening. SecondScreen keeps nothing but a database reference; its summary and refresh change
 * rows that must already exist, while append adds them.
 */
#include "touch/pole.h"

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>

#include "platform/codepage/codepage.h"
#include "runtime/settingnames.h"
#include "touch/host.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// A negative count gives an empty string, so callers can pass `room - used` without testing
// whether the text overruns its room.
QString blanks(int n) { return QString(std::max(0, n), u' '); }

// Without the single-byte blanks around it (full-width blanks stay).
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

}  // namespace

// Tries the wanted decimals first and rounds the original value again at each step, so rounding
// errors don't add up. With width 6 and 2 decimals, 1234.56 needs 7 characters, so it becomes
// "1234.6"; 1234567 fits at no step and gives six asterisks.
QString fixedNumber(const Decimal& value, int width, int decimals) {
    for (int d = decimals; d >= 0; --d) {
        const QString s = value.rounded(d).toString(d);
        if (s.size() <= width) return s.rightJustified(width, u' ');
    }
    return QString(width, u'*');
}

QString fullWidth(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The printable ASCII range sits at a constant distance from its full-width forms: 'A'
        // (0x41) becomes U+FF21. The blank lies outside that mapping and is handled above; Chinese
        // characters pass unchanged.
        if (c == u' ') out += QChar(0x3000);
        else if (c.unicode() > 0x20 && c.unicode() < 0x7f) out += QChar(c.unicode() + 0xfee0);
        else out += c;
    }
    return out;
}

// --- the serial port --------------------------------------------------------

SerialPolePort::SerialPolePort(QString devices) : m_devices(std::move(devices)) {}

SerialPolePort::~SerialPolePort() { close(); }

bool SerialPolePort::open(int port) {
    // Reopening first drains and drops the device already held, so at most one is open per object.
    close();
    if (port < 1) return false;
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(m_devices.arg(port - 1));
    // The mode is applied to the new device here, so a later setHandshaking has no effect until
    // the next open. 0 is none, 1 software, and other values mean hardware.
    m_port->setFlowControl(m_handshaking == 0   ? QSerialPort::NoFlowControl
                           : m_handshaking == 1 ? QSerialPort::SoftwareControl
                                                : QSerialPort::HardwareControl);
    if (m_port->open(QIODevice::WriteOnly)) return true;
    m_port.reset();
    return false;
}

void SerialPolePort::close() {
    if (!m_port) return;
    // Bytes still queued get up to 2 seconds to leave; closing at once would discard them. A
    // device that doesn't take them can therefore hold the caller for that long.
    if (m_port->bytesToWrite() > 0) m_port->waitForBytesWritten(2000);
    m_port->close();
    m_port.reset();
}

// False when no device is open, when the queue took fewer bytes than given, or when the wait for
// sending fails or runs out.
bool SerialPolePort::write(const QByteArray& bytes) {
    if (!m_port || m_port->write(bytes) != bytes.size()) return false;
    return m_port->bytesToWrite() == 0 || m_port->waitForBytesWritten(2000);
}

// --- the pole display -------------------------------------------------------

PoleLayout PoleLayout::configured(bool chinese, QStringView type, QStringView width) {
    PoleLayout l;
    l.chinese = chinese;
    // A blank or unreadable width converts to 0, the same as "00", and so also ends up as 30.
    l.width = width.trimmed().toInt();
    if (l.width == 0) l.width = 30;
    // The type is compared untrimmed, unlike the width, so "1 " counts as another value (-1).
    l.type = type == u"0" ? 0 : type == u"1" ? 1 : type == u"2" ? 2 : -1;
    return l;
}

PoleLayout PoleLayout::fixed(bool chinese) {
    PoleLayout l;
    l.chinese = chinese;
    l.type = chinese ? 1 : 0;
    l.width = chinese ? 30 : 20;
    return l;
}

PoleLayout PoleLayout::goods() {
    namespace n = setting::touch;
    // The setting is inverted with respect to the flag: "0" selects Chinese.
    return configured(n::goodsPoleChinese() == QStringLiteral("0"), n::goodsPoleType(), n::goodsPoleWidth());
}

PoleLayout PoleLayout::menuItem() { return fixed(setting::touch::menuItemPoleChinese() == QStringLiteral("0")); }

QStringList poleLines(const PoleLayout& layout, const PoleFigures& f) {
    const int n = layout.width;
    // These widths are what the row arithmetic below relies on: 5 characters for the quantity, 7
    // for the line amount. Both stay right-aligned for the Chinese rows; the English rows trim the
    // amount and pad it themselves.
    const QString q = fixedNumber(f.qty, 5, f.qtydec);
    const QString a = fixedNumber((f.qty * f.price).rounded(f.amodec), 7, f.amodec);
    const QString t14 = fixedNumber(f.grand, 14, f.amodec).trimmed();
    const auto fit = [](const QString& line, int bytes) { return codepage::big5Pad(trimBlanks(line), bytes); };
    if (!layout.chinese) {
        const QString amount = a.trimmed();
        // The 6 is the length of "PRICE:", as it is for "TOTAL:" below. With n = 20 and an amount
        // of "85.00", 20 - 6 - 5 leaves 9 blanks, so the figure ends at the right edge.
        const QString price = QStringLiteral("PRICE:") + blanks(n - 6 - int(amount.size())) + amount;
        const auto total = [&](int room) { return QStringLiteral("TOTAL:") + blanks(room - 6 - int(t14.size())) + t14; };
        if (layout.itemRows) {
            if (layout.type == 2) return {fit(price, 2 * n), blanks(n), fit(total(n), n)};
            const int room = layout.type == 1 ? n / 2 : n;
            return {fit(price, n), fit(total(room), room)};
        }
        if (layout.type == 2) return {price, total(n) + blanks(2 * n)};
        return {price, total(layout.type == 1 ? n / 2 : n)};
    }
    // The name gets n - 14 bytes because the rest takes 14: 'X', 5 for the quantity, a blank and 7
    // for the amount. With n = 30 the name has 16. In the second row "小計:" takes 5 bytes, two for
    // each Chinese character and one for the colon.
    if (layout.type == 0)
        return {fit(codepage::big5Pad(f.name, n - 14) + u'X' + q + u' ' + a, n),
                fit(QStringLiteral("小計:") + blanks(n - 5 - int(t14.size())) + t14, n)};
    if (layout.type != 1 && layout.type != 2) return {};
    // Full-width characters take two bytes, so only n / 2 of them fit and the total is limited to
    // 7 characters. With n = 30 the middle row is 1 + 5 + 2 blanks + 7 = 15 characters, or 30
    // bytes; the last row has 12 left after "小計：".
    const QString t7 = fixedNumber(f.grand, 7, f.amodec).trimmed();
    return {fit(fullWidth(f.name), layout.type == 2 ? 2 * n : n),
            fit(fullWidth(u'X' + q + blanks(n / 2 - 13) + a), n),
            fit(QStringLiteral("小計：") + fullWidth(blanks(n / 2 - 3 - int(t7.size())) + t7), n)};
}

PoleResult showOnPole(PolePort* port, int portNo, const PoleLayout& layout, const PoleFigures& f) {
    if (!port || !port->open(portNo)) return PoleResult::PortFailed;
    port->close();
    QList<QByteArray> bytes;
    // Encoding finishes for the whole layout before the port is opened for sending, so a character
    // outside the code page can't leave a half-written display. A layout without lines still goes
    // on to send the form feed, which alone counts as Sent.
    for (const QString& line : poleLines(layout, f)) {
        const auto b = codepage::toBig5Exact(line);
        if (!b) return PoleResult::NotInCodePage;
        bytes << *b;
    }
    // The port's own mode is put aside for the transmission and restored afterwards, also when
    // opening or writing fails. It must be set before open to take effect on a SerialPolePort.
    const int handshaking = port->handshaking();
    port->setHandshaking(0);
    bool ok = port->open(portNo);
    if (ok) {
        ok = port->write(QByteArray(1, '\x0c'));
        // After the first failed write the remaining lines are skipped, and the result is
        // PortFailed.
        for (const QByteArray& b : bytes) ok = ok && port->write(b);
    }
    port->setHandshaking(handshaking);
    port->close();
    return ok ? PoleResult::Sent : PoleResult::PortFailed;
}

bool poleDisplayOn() { return setting::touch::secondScreen.flag(); }
bool secondScreenOn() { return setting::touch::secondScreen() == QStringLiteral("2"); }
bool secondScreenLines() { return secondScreenOn() && setting::touch::secondScreenLines.flag(); }

// --- the second screen ------------------------------------------------------

void SecondScreen::summary(const OrderLine& line, const Decimal& grand, int lineCount, int qtydec, int pridec,
                           int amodec) const {
    const QString first = line.goodname2.trimmed() + line.rem.trimmed();
    const QString second = fixedNumber(line.tradeqty, 13, qtydec).trimmed() + QStringLiteral(" X ") +
                           fixedNumber(line.saleprice, 14, pridec).trimmed() + u'=' +
                           fixedNumber((line.tradeqty * line.saleprice).rounded(amodec), 14, amodec).trimmed();
    // There is no WHERE, so this relies on the table holding its single summary row; on an empty
    // table nothing is stored. The payment figures go back to 0. The second line reads like "2 X
    // 50=100", and both texts are cut with big5Left at 100.
    m_sql.exec(QStringLiteral("UPDATE {scr2_data} SET scr_line1 = ?, scr_line2 = ?, scr_line3 = '', itemcount = ?, "
                              "tamount = ?, cashpay = 0, retcash = 0"),
               {codepage::big5Left(first, 100), codepage::big5Left(second, 100), lineCount,
                QVariant::fromValue(grand.rounded(amodec))});
}

void SecondScreen::append(const OrderLine& line, const QString& name, bool plain) const {
    m_sql.exec(QStringLiteral("INSERT INTO {scr2_datai} (pkno, bpkno, line_no, okind, goodno, goodname2, tradeqty, "
                              "saleprice, rem, gnote2, prtmark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {line.pkno, line.bpkno, line.line_no, plain ? QString() : line.okind, line.goodno,
                name.isEmpty() ? line.goodname2 : name, QVariant::fromValue(line.tradeqty),
                QVariant::fromValue(line.saleprice), line.rem, plain ? QString() : line.gnote2, line.prtmark});
}

void SecondScreen::refresh(const OrderLine& line, const QString& name) const {
    // Unlike append, an empty `name` is written as it is and doesn't fall back to the line's own
    // name.
    m_sql.exec(QStringLiteral("UPDATE {scr2_datai} SET goodname2 = ?, okind = ?, gnote2 = ?, rem = ?, tradeqty = ?, "
                              "saleprice = ?, prtmark = ? WHERE pkno = ?"),
               {name, line.okind, line.gnote2, line.rem, QVariant::fromValue(line.tradeqty),
                QVariant::fromValue(line.saleprice), line.prtmark, line.pkno});
}

void SecondScreen::withdraw(double pkno) const {
    m_sql.exec(QStringLiteral("DELETE FROM {scr2_datai} WHERE pkno = ?"), {pkno});
}

bool startViewer(const QStringList& command) {
    const QString program = command.value(0).trimmed();
    // A bare or relative name is refused, so the program started doesn't depend on the search path
    // or the working directory. An empty command ends here too.
    if (program.isEmpty() || !QFileInfo(program).isAbsolute()) return false;
    // The viewer runs on its own and outlives this process; the result only tells whether it
    // started.
    return QProcess::startDetached(program, command.mid(1));
}

}  // namespace zq::touch

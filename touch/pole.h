#pragma once
// The customer displays of the touch controls: the pole display on a serial
// port (a form feed, then fixed-width lines in Big5) and the second screen
// (its summary row scr2_data, its line rows scr2_datai, and the viewer
// program, started without a shell).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/db/decimal.h"

class QSerialPort;

namespace zq::touch {

struct OrderLine;
class TouchSql;

// A number rounded to `decimals` places, right-aligned in `width`
// characters; decimals are dropped first when it does not fit, and a whole
// part that does not fit gives `width` asterisks.
QString fixedNumber(const Decimal& value, int width, int decimals);
// Each single-byte character in its double-byte full-width form (a blank
// becomes the ideographic blank).
QString fullWidth(QStringView text);

// The serial control of the pole display (zqmscom).
class PolePort {
public:
    virtual ~PolePort() = default;
    virtual bool open(int port) = 0;
    virtual void close() = 0;
    virtual int handshaking() const = 0;
    virtual void setHandshaking(int mode) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
};

// The pole port on a serial device: port n is the device `devices` names
// with %1 standing for n - 1 ("/dev/ttyS%1": port 1 is /dev/ttyS0).
class SerialPolePort : public PolePort {
public:
    explicit SerialPolePort(QString devices = QStringLiteral("/dev/ttyS%1"));
    ~SerialPolePort() override;
    bool open(int port) override;
    void close() override;
    int handshaking() const override { return m_handshaking; }
    void setHandshaking(int mode) override { m_handshaking = mode; }
    bool write(const QByteArray& bytes) override;

private:
    QString m_devices;
    int m_handshaking = 0;
    std::unique_ptr<QSerialPort> m_port;
};

// What a pole display shows: the layout family, its type and width n.
struct PoleLayout {
    bool chinese = true;
    int type = 0;  // "0", "1", "2" of its setting; -1 another value
    int width = 30;
    // The touch item buttons' rows: the English rows fitted to their width
    // too, and the English type 2 in three rows (the name row, a blank row,
    // the total).
    bool itemRows = false;
    // A layout set by a type text ("0", "1", "2") and a two-digit width
    // text ("00": 30).
    static PoleLayout configured(bool chinese, QStringView type, QStringView width);
    // The fixed one: Chinese type 1 of 30, else English type 0 of 20.
    static PoleLayout fixed(bool chinese);
    // The goods button's layout: settings 8/396, 7/367, 8/397-398.
    static PoleLayout goods();
    // The menu-item button's: setting 1/387 "0" Chinese, with the fixed layout.
    static PoleLayout menuItem();
};

// The line shown and the grand total, with the host's decimals.
struct PoleFigures {
    QString name;
    Decimal qty, price, grand;
    int qtydec = 0, amodec = 2;
};

// The lines of a layout, as sent (each its exact width in Big5 bytes for
// the Chinese layouts; the English ones as built). Empty for a Chinese
// layout of an unknown type.
QStringList poleLines(const PoleLayout& layout, const PoleFigures& f);

enum class PoleResult { Sent, PortFailed, NotInCodePage };

// Port test, then the form feed and the lines. A line Big5 cannot hold is
// refused: nothing is sent. No message either way.
PoleResult showOnPole(PolePort* port, int portNo, const PoleLayout& layout, const PoleFigures& f);

// Setting 3/91 "1": the pole display; "2": the second screen, with its line
// rows when setting 8/390 is "1".
bool poleDisplayOn();
bool secondScreenOn();
bool secondScreenLines();

// The rows of the second screen.
class SecondScreen {
public:
    explicit SecondScreen(const TouchSql& sql) : m_sql(sql) {}
    // The summary row: the line shown, the grand total and the line count.
    void summary(const OrderLine& line, const Decimal& grand, int lineCount, int qtydec, int pridec, int amodec) const;
    // A line row under the name shown (`name` empty: the line's own name);
    // `plain` leaves its kind and note empty (promotion lines).
    void append(const OrderLine& line, const QString& name = {}, bool plain = false) const;
    // The row of the line's key anew from the line.
    void refresh(const OrderLine& line, const QString& name) const;
    // The row of a line key removed.
    void withdraw(double pkno) const;

private:
    const TouchSql& m_sql;
};

// Starts the second-screen viewer: `command` is the absolute program path
// and its arguments, run without a shell. False when it is not an absolute
// path or did not start.
bool startViewer(const QStringList& command);

}  // namespace zq::touch

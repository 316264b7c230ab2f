/*
 * Builds the start screen that lies behind the program's windows and turns clicks on it into
 * opened windows. One table of areas drives the painted tiles, the click areas above them, the
 * rights tests and the list of functions offered for rights. openLauncher puts a single launcher
 * into the MDI area, and a filter keeps it at that area's size. A click passes from a HotArea by
 * name to clickArea, which finds the table row and acts on its kind. The constructor creates the
 * controls before initialize() runs the screen script that may place them.
 */
#include "framework/launcher.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include "platform/files/regular.h"
#include "framework/calltimer.h"
#include "framework/login.h"
#include "framework/scripteditor.h"
#include "framework/scriptcontrols.h"
#include "platform/script/scripthost.h"
#include "runtime/icons.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

namespace {

// A QPointer goes null by itself when the launcher is destroyed, so openLauncher can then build a
// new one.
QPointer<Launcher> g_launcher;

const QString kRefused = QStringLiteral("S 使用權限不足,不可使用此功能");

enum class AreaKind {
    Rights,  // opens `window` after the rights test of its pair
    Module,  // opens `window` without arguments while its module switch is on
    Backup,  // runs the weekday backup
    About,   // opens the about box with its pair, whatever the rights
    Dead,    // does nothing
    Exit,    // ends the program
};

// The rows of areas() fill these fields by position, so a new field must be added there in the
// same place. A null caption marks a function tile, anything else a bottom area; window may be
// null, which clickArea turns into an empty name.
struct AreaDef {
    const char* name;
    AreaKind kind;
    const char* window;
    int column, row;   // menu pair
    const setting::Setting* moduleSwitch;  // Module: the setting that must be "1"
    int hover;         // number of its hover picture zq_img0<n>, 0 for none
    const char16_t* caption;  // the caption written beside it (bottom areas)
    QRectF rect;       // in fractions of the picture's width and height
};

// The function tiles: four columns of four.
constexpr double kTileW = 0.205, kTileH = 0.115;
// The steps exceed the tile size by 0.023 both ways, which is the gap between tiles. Example:
// tile(1, 2) starts at x 0.05 + 0.228 = 0.278 and y 0.17 + 0.276 = 0.446. The last one, tile(3,
// 3), ends at y 0.699, above the strip that begins at 0.775.
constexpr QRectF tile(int column, int row) {
    return QRectF(0.05 + column * 0.228, 0.17 + row * 0.138, kTileW, kTileH);
}
// The bottom strip of eight.
constexpr QRectF strip(int i) { return QRectF(0.045 + i * 0.117, 0.775, 0.095, 0.11); }

// The rights test of the areas that open a customer-relations board, the
// mail window or the backup: the menu function each stands for.
struct ModuleRights {
    const char* name;
    int column, row;
};
// These areas have the pair 0, 0 in areas(), so clickArea and launcherFunctions take their rights
// from here.
constexpr ModuleRights kModuleRights[] = {
    {"Shape28", 7, 4},   // message board: message records
    {"Shape25", 7, 11},  // to-do board: to-do items
    {"Shape26", 7, 8},   // mail window: customer mail
    {"Shape29", 8, 9},   // weekday backup: backup
};

const std::vector<AreaDef>& areas() {
    using K = AreaKind;
    // Built at the first call and then kept, so pointers to its rows, as findArea returns them,
    // stay valid. The order is also the order in which tiles are painted and controls created.
    static const std::vector<AreaDef> a = {
        {"Shape2", K::Rights, "ctm", 5, 1, nullptr, 0, nullptr, tile(0, 0)},
        {"Shape1", K::Rights, "goods", 5, 2, nullptr, 0, nullptr, tile(0, 1)},
        {"Shape3", K::Rights, "ctmgood", 5, 5, nullptr, 0, nullptr, tile(0, 2)},
        {"Shape11", K::Rights, "pctmde", 4, 1, nullptr, 0, nullptr, tile(0, 3)},
        {"Shape4", K::Rights, "quot", 1, 1, nullptr, 0, nullptr, tile(1, 0)},
        {"Shape8", K::Rights, "salc", 1, 2, nullptr, 0, nullptr, tile(1, 1)},
        {"Shape9", K::Rights, "invoice", 2, 1, nullptr, 0, nullptr, tile(1, 2)},
        {"Shape10", K::Rights, "packing", 2, 2, nullptr, 0, nullptr, tile(1, 3)},
        {"Shape5", K::Rights, "faxbook", 3, 1, nullptr, 0, nullptr, tile(2, 0)},
        {"Shape7", K::Rights, "docnote", 3, 2, nullptr, 0, nullptr, tile(2, 1)},
        {"Shape12", K::Rights, "pdquot", 6, 1, nullptr, 0, nullptr, tile(2, 2)},
        {"Shape13", K::Rights, "pdsalc", 6, 2, nullptr, 0, nullptr, tile(2, 3)},
        {"Shape14", K::Rights, "pdout", 6, 6, nullptr, 0, nullptr, tile(3, 0)},
        {"Shape15", K::Rights, "ptotscc", 6, 10, nullptr, 0, nullptr, tile(3, 1)},
        {"Shape17", K::Rights, "ptotoutc", 6, 12, nullptr, 0, nullptr, tile(3, 2)},
        {"Shape16", K::Rights, "ptotoutg", 6, 13, nullptr, 0, nullptr, tile(3, 3)},
        {"Shape27", K::Rights, "indatacg", 8, 7, nullptr, 5, u"匯入", strip(0)},
        {"Shape25", K::Module, "wkregistry", 0, 0, &setting::wizards::todo, 3, u"待辦", strip(1)},
        {"Shape26", K::Module, "addmail", 0, 0, &setting::wizards::mail, 4, u"郵件", strip(2)},
        {"Shape28", K::Module, "registry", 0, 0, &setting::wizards::callerId, 6, u"來電", strip(3)},
        {"Shape29", K::Backup, "backup7", 0, 0, nullptr, 7, u"備份", strip(4)},
        {"Shape6", K::About, "versview", 8, 13, nullptr, 1, u"客服", strip(5)},
        {"Shape24", K::Dead, nullptr, 0, 0, nullptr, 2, u"備份", strip(6)},
        {"Shape08", K::Exit, nullptr, 0, 0, nullptr, 8, u"結束", strip(7)},
    };
    return a;
}

const AreaDef* findArea(const QString& name) {
    // The match is exact: "Shape8" and "Shape08" are two different areas. Names must stay unique,
    // as the first hit wins.
    for (const AreaDef& d : areas())
        if (name == QLatin1String(d.name)) return &d;
    return nullptr;
}

const ModuleRights* moduleRights(const QString& name) {
    for (const ModuleRights& m : kModuleRights)
        if (name == QLatin1String(m.name)) return &m;
    return nullptr;
}

// The caption of a function tile: its bar in the main menu.
QString tileCaption(const AreaDef& d) {
    // When the menu has no item for the pair, the window's name stands in, such as "ctm" for pair
    // 5, 1.
    if (const rt::MenuItem* m = rt::findMenuItem(d.column, d.row)) return QString::fromUtf16(m->caption);
    return QString::fromLatin1(d.window);
}

// The launcher's own arrow cursor.
QCursor arrowCursor() {
    // Drawn at the first call, since a pixmap needs the running GUI application, and shared from
    // then on.
    static const QCursor c = [] {
        QPixmap p(32, 32);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        arrow.moveTo(2, 2);
        arrow.lineTo(2, 24);
        arrow.lineTo(8, 18);
        arrow.lineTo(13, 28);
        arrow.lineTo(17, 26);
        arrow.lineTo(12, 17);
        arrow.lineTo(20, 17);
        arrow.closeSubpath();
        g.setPen(QPen(Qt::black, 1.5));
        g.setBrush(QColor(255, 196, 0));
        g.drawPath(arrow);
        // The hot spot 2, 2 is the point where the path starts, the tip of the arrow.
        return QCursor(p, 2, 2);
    }();
    return c;
}

// The picture drawn on an area: a bottom area's is its hover picture, a
// function tile's is named after its window.
QIcon areaIcon(const AreaDef& d) {
    // The number is padded to two digits: hover 5 gives "zq_img05.jpg". Tiles have hover 0 and
    // take the other branch.
    if (d.hover > 0) return rt::pictureIcon(QStringLiteral("zq_img%1.jpg").arg(d.hover, 2, 10, QChar(u'0')));
    return rt::pictureIcon(QStringLiteral("zq_%1.jpg").arg(QLatin1String(d.window)));
}

// A folder from settings: "\" as "/", relative to the program folder, blank
// for the program folder itself.
QString settingFolder(const QString& text) {
    // "pics\logos\" becomes "pics/logos" below the program folder, as cleanPath drops the last
    // slash. An absolute path passes through absoluteFilePath unchanged.
    QString f = text.trimmed();
    f.replace(u'\\', u'/');
    const QDir program(rt::programFolder());
    return QDir::cleanPath(f.isEmpty() ? program.absolutePath() : program.absoluteFilePath(f));
}

// The picture: a drawn background with the function tiles; the launcher's
// other parts sit on it at places given in fractions of its size.
class Picture : public QWidget {
public:
    explicit Picture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("picture"));
        // Tells Qt not to erase the background, so paintEvent has to cover the whole widget, which
        // its first fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Remembers the fractions for later resizes and applies them at once to the present size.
    // Placing the same widget twice would add a second entry, and the later one would win at a
    // resize.
    void place(QWidget* w, const QRectF& r) {
        m_places.push_back({w, r});
        w->setGeometry(at(r));
    }
    // A tile is paint, not a widget; its clicks come from a HotArea placed on the same rectangle.
    // No repaint is asked for here, which suffices while tiles are added before the first showing.
    void addTile(const QRectF& r, const QString& caption, const QIcon& icon, bool round) {
        m_tiles.push_back({r, caption, icon, round});
    }
    // On a picture of 1000 by 800, tile(0, 0) becomes x 50, y 136, width 205 and height 92.
    // Widgets and painted tiles both go through this conversion, so they round alike and stay
    // aligned.
    QRect at(const QRectF& r) const {
        return QRect(qRound(r.x() * width()), qRound(r.y() * height()), qRound(r.width() * width()),
                     qRound(r.height() * height()));
    }

protected:
    // Recomputes from the stored fractions, not from the old pixels, so rounding errors don't add
    // up over many resizes. Widgets deleted meanwhile are skipped.
    void resizeEvent(QResizeEvent* e) override {
        for (auto& p : m_places)
            if (p.widget) p.widget->setGeometry(at(p.rect));
        QWidget::resizeEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        QLinearGradient back(0, 0, 0, height());
        back.setColorAt(0, QColor(18, 52, 96));
        back.setColorAt(0.6, QColor(30, 98, 140));
        back.setColorAt(1, QColor(14, 40, 70));
        g.fillRect(rect(), back);

        QFont title = font();
        // The title grows with the picture but not below 14 points, a floor that takes effect
        // under a height of 400. The tile text further down has a floor of 9 in the same way.
        title.setPointSizeF(std::max(14.0, height() * 0.035));
        title.setBold(true);
        g.setFont(title);
        g.setPen(QColor(240, 246, 255));
        g.drawText(QRect(0, 0, width(), qRound(height() * 0.13)), Qt::AlignCenter,
                   QString::fromUtf16(rt::kProgramTitle));

        // The strip behind the bottom areas.
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(255, 255, 255, 28));
        g.drawRoundedRect(at(QRectF(0.03, 0.76, 0.94, 0.18)), 14, 14);

        QFont text = font();
        text.setPointSizeF(std::max(9.0, height() * 0.017));
        text.setBold(true);
        g.setFont(text);
        for (const Tile& t : m_tiles) {
            const QRect r = at(t.rect);
            if (t.round) {
                // A bottom area gets a circle at the top centre of its rectangle. At 95 by 88
                // pixels the side is 88, the ring 4 pixels inside it and the icon 44. The caption
                // is a label of its own, so nothing is written here.
                const int side = std::min(r.width(), r.height());
                const QRect c(r.center().x() - side / 2, r.top(), side, side);
                g.setPen(QPen(QColor(255, 255, 255, 160), 2));
                g.setBrush(QColor(255, 255, 255, 40));
                g.drawEllipse(c.adjusted(4, 4, -4, -4));
                const int icon = side / 2;
                t.icon.paint(&g, QRect(c.center().x() - icon / 2, c.center().y() - icon / 2, icon, icon));
                continue;
            }
            QLinearGradient face(r.topLeft(), r.bottomLeft());
            face.setColorAt(0, QColor(250, 252, 255));
            face.setColorAt(1, QColor(196, 220, 240));
            g.setPen(QPen(QColor(10, 40, 80), 1.5));
            g.setBrush(face);
            g.drawRoundedRect(r, 10, 10);
            // The icon leaves 8 pixels above and below, up to 48: a tile 50 high gets 34, one 92
            // high gets 48. The text starts at icon + 18, which is the left margin of 10, the icon
            // and a gap of 8.
            const int icon = std::min(r.height() - 16, 48);
            const QRect ir(r.left() + 10, r.center().y() - icon / 2, icon, icon);
            t.icon.paint(&g, ir);
            g.setPen(QColor(10, 30, 60));
            g.drawText(r.adjusted(icon + 18, 4, -6, -4), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                       t.caption);
        }
    }

private:
    struct Place {
        QPointer<QWidget> widget;
        QRectF rect;
    };
    struct Tile {
        QRectF rect;
        QString caption;
        QIcon icon;
        bool round;
    };
    std::vector<Place> m_places;
    std::vector<Tile> m_tiles;
};

// Keeps the launcher the size of the area it lies in.
class Follow : public QObject {
public:
    // Being a child of the launcher, the filter is deleted with it, and Qt then drops it from the
    // area. This is why openLauncher can create it without keeping the pointer.
    Follow(QWidget* area, QWidget* launcher) : QObject(launcher), m_launcher(launcher) {
        area->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize && m_launcher) {
            m_launcher->setGeometry(static_cast<QWidget*>(watched)->rect());
            // The launcher shares its parent with the MDI windows, so it is pushed back below them
            // after each resize.
            m_launcher->lower();
        }
        // False lets the area handle the event itself; true would swallow its resizing.
        return false;
    }

private:
    QPointer<QWidget> m_launcher;
};

}  // namespace

QVector<rt::MenuFunction> launcherFunctions() {
    // Pairs come out once each, in table order: 18 from areas() and then 4 from kModuleRights, as
    // the tables stand.
    QVector<rt::MenuFunction> out;
    const auto add = [&out](int column, int row, AreaKind kind) {
        // Column 0 marks an area without a menu pair of its own, such as the module, dead and exit
        // areas.
        if (column <= 0) return;
        for (const rt::MenuFunction& f : out)
            if (f.column == column && f.row == row) return;
        QString name;
        if (const rt::MenuItem* m = rt::findMenuItem(column, row)) name = QString::fromUtf16(m->caption);
        // The about area's pair may have no menu item, in which case the name is taken from the
        // item whose action is About. Another pair without an item keeps an empty name.
        for (const rt::MenuItem& m : rt::menuItems())
            if (name.isEmpty() && kind == AreaKind::About && m.action == rt::MenuAction::About)
                name = QString::fromUtf16(m.caption);
        out.push_back({column, row, name});
    };
    for (const AreaDef& d : areas()) add(d.column, d.row, d.kind);
    for (const ModuleRights& m : kModuleRights) add(m.column, m.row, AreaKind::Rights);
    return out;
}

QVector<rt::MenuFunction> rightsFunctions() {
    // The menu's functions come first and keep their order; launcher functions are appended where
    // their pair is not there yet, so no pair from the launcher is listed twice.
    QVector<rt::MenuFunction> out = rt::menuFunctions();
    for (const rt::MenuFunction& f : launcherFunctions()) {
        bool known = false;
        for (const rt::MenuFunction& m : out) known = known || (m.column == f.column && m.row == f.row);
        if (!known) out << f;
    }
    return out;
}

// ---- HotArea ----

HotArea::HotArea(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_Hover);
}

// Hides the picture at once, so it stays dark until the mouse enters. Areas without one leave
// m_hover null, hence the tests in the handlers below.
void HotArea::setHoverPicture(QWidget* picture) {
    m_hover = picture;
    if (m_hover) m_hover->hide();
}

void HotArea::enterEvent(QEnterEvent* e) {
    if (m_hover) m_hover->show();
    QWidget::enterEvent(e);
}

void HotArea::leaveEvent(QEvent* e) {
    if (m_hover) m_hover->hide();
    QWidget::leaveEvent(e);
}

void HotArea::mousePressEvent(QMouseEvent* e) {
    if (m_hover) m_hover->show();
    // Accepting keeps the press here; an ignored one would pass on to the picture, and the release
    // would not come to this area.
    e->accept();
}

void HotArea::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // Dragging off the area before letting go cancels the click, as with an ordinary button. Other
    // mouse buttons never emit it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// ---- UserCommandButton ----

UserCommandButton::UserCommandButton(QString* command, const QString& name, QWidget* parent)
    : Scmdbtn(QStringLiteral("Command1"), parent), m_command(command) {
    // The button keeps the address of the command text, not a copy, so that string must stay where
    // it is while the button uses it. It starts hidden, and without auto-default the Enter key in
    // a dialog does not trigger it.
    setObjectName(name);
    setVisible(false);
    setAutoDefault(false);
}

// ---- Launcher ----

QString Launcher::scriptPath() {
    return QDir(rt::programFolder()).filePath(QStringLiteral("prg/Scr_funstga.js"));
}

Launcher::Launcher(QWidget* parent) : StdForms(QStringLiteral("funstga"), false, parent) {
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(form());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new Picture(form());
    m_picture = picture;
    layout->addWidget(picture);

    // This pass only hands the paint data to the picture. Bottom areas pass an empty caption,
    // because theirs is a label made in the next loop.
    for (const AreaDef& d : areas()) {
        const bool bottom = d.caption != nullptr;
        picture->addTile(d.rect, bottom ? QString() : tileCaption(d), areaIcon(d), bottom);
    }
    for (const AreaDef& d : areas()) {
        auto* a = new HotArea(QString::fromLatin1(d.name), picture);
        if (d.hover > 0) {
            auto* h = new QLabel(picture);
            h->setObjectName(QStringLiteral("zq_img%1").arg(d.hover, 2, 10, QChar(u'0')));
            h->setStyleSheet(QStringLiteral("background: rgba(255, 214, 79, 90); border: 2px solid rgb(255, 214, 79);"
                                            " border-radius: 12px;"));
            picture->place(h, d.rect);
            // Lit under its area: the area keeps the mouse, so it hears the
            // click and the leave that hides the picture again.
            h->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Later siblings lie on top in Qt, and the label is created after the area, so it has
            // to be moved below it.
            h->stackUnder(a);
            a->setHoverPicture(h);
            a->setCursor(Qt::PointingHandCursor);
        } else {
            a->setCursor(arrowCursor());
        }
        if (!d.caption) a->setToolTip(tileCaption(d));
        picture->place(a, d.rect);
        const QString name = a->objectName();
        // The name is captured by value, since the handler runs long after this loop. Passing the
        // name lets clickArea look the row up again.
        connect(a, &HotArea::clicked, this, [this, name] { clickArea(name); });
        if (d.caption) {
            auto* label = new Slabel(QString::fromUtf16(d.caption), picture);
            label->setObjectName(QStringLiteral("lbl") + name.toLower());
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            // QRectF::bottom() is y + height, so in the strip the caption begins at 0.885 + 0.005
            // = 0.89 and ends at 0.93, inside the painted panel that reaches to 0.94.
            picture->place(label, QRectF(d.rect.x(), d.rect.bottom() + 0.005, d.rect.width(), 0.04));
        }
    }

    auto* version = new Slabel(QStringLiteral("Ver ") + rt::state()._xverno.trimmed(), picture);
    version->setObjectName(QStringLiteral("lblver"));
    version->setStyleSheet(QStringLiteral("color: rgb(220, 230, 245);"));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    picture->place(version, QRectF(0.70, 0.955, 0.28, 0.035));

    // The customer's logo and title.
    for (const char* n : {"M1", "M2"}) {
        auto* box = new QLabel(picture);
        box->setObjectName(QString::fromLatin1(n));
        box->setScaledContents(true);
        box->hide();
    }
    // Found by the object names set in the loop above; both labels stay hidden until
    // showCustomerPictures has an image for them.
    picture->place(findChild<QLabel*>(QStringLiteral("M1")), QRectF(0.02, 0.015, 0.09, 0.1));
    picture->place(findChild<QLabel*>(QStringLiteral("M2")), QRectF(0.13, 0.015, 0.42, 0.1));

    m_notice = new CallNotice(picture);
    picture->place(m_notice, QRectF(0.70, 0.015, 0.28, 0.13));

    auto* adjust = new QToolButton(picture);
    adjust->setObjectName(QStringLiteral("Image6"));
    adjust->setAutoRaise(true);
    adjust->setToolTip(QStringLiteral("調整劃面"));
    setPicture(adjust, QStringLiteral("zqadjust.bmp"));
    adjust->setCursor(arrowCursor());
    // Decided once, when the launcher is built: the file must exist and the hiding setting be off.
    // editScript reads the setting again at the click.
    adjust->setVisible(QFileInfo(QDir(rt::programFolder()).filePath(QStringLiteral("sysinit.set"))).isFile() &&
                       !setting::system::hideAdjust.flag());
    picture->place(adjust, QRectF(0.005, 0.95, 0.03, 0.045));
    connect(adjust, &QToolButton::clicked, this, [this] { editScript(); });

    // Commands are numbered from 1, matching pcmd[1] to pcmd[7]. The starting places run from x 20
    // to 680 in steps of 110, which leaves 10 pixels between buttons 100 wide.
    for (int n = 1; n <= 7; ++n) {
        // Placed by the site's screen script; not moved with the picture.
        auto* b = new UserCommandButton(&pcmd[n], QStringLiteral("mainscrudf%1").arg(n), picture);
        b->setGeometry(20 + (n - 1) * 110, 560, 100, 28);
        connect(b, &QAbstractButton::clicked, this, [this, n] { runUserCommand(n); });
    }

    // Has to follow the creation of the controls, as the screen script could not reach a button
    // that does not exist yet.
    initialize();  // colour, the screen script, the entry log; no arguments: full rights
    showCustomerPictures();
    m_timer = new CallTimer(m_notice, this);
}

Launcher::~Launcher() = default;

HotArea* Launcher::area(const QString& name) const { return findChild<HotArea*>(name); }

void Launcher::setAnchors() {
    // Pixels are turned into character cells, rows by font height and columns by average width;
    // the floor of 1 prevents a division by zero. With the launcher at 0, 0, where openLauncher
    // normally puts it, the second anchor is row 3.75, column 0.5, and the third is row 4.80,
    // column 10.63.
    const QFontMetrics fm(form()->font());
    const double cell = std::max(1, fm.averageCharWidth()), line = std::max(1, fm.height());
    rt::State& s = rt::state();
    s._xtop1 = y() / line;
    s._xleft1 = x() / cell;
    s._xtop2 = s._xtop1 + 3.75;
    s._xleft2 = s._xleft1 + 0.5;
    s._xtop3 = s._xtop1 + 4.80;
    s._xleft3 = s._xleft1 + 10.63;
    s._xtop4 = s._xtop1 + 10;
    s._xleft4 = s._xleft1;
}

void Launcher::showCustomerPictures() {
    auto* logo = findChild<QLabel*>(QStringLiteral("M1"));
    auto* title = findChild<QLabel*>(QStringLiteral("M2"));
    // Hiding first makes the method repeatable: when the setting is off, a name is blank or a
    // picture can't be read, no earlier image remains on show.
    logo->hide();
    title->hide();
    if (!setting::pictures::custom.flag()) return;
    const QDir folder(settingFolder(setting::pictures::folder()));
    const auto show = [&folder](QLabel* box, const QString& file) {
        const QString name = file.trimmed();
        if (name.isEmpty()) return;
        const QString path = folder.filePath(name);
        const QImage image = files::readPicture(path);
        if (image.isNull()) return;
        box->setPixmap(QPixmap::fromImage(image));
        box->show();
    };
    show(logo, setting::pictures::logo());
    show(title, setting::pictures::title());
}

void Launcher::openWithRights(const QString& window, int column, int row) {
    // With logins set to "0" there is no rights test, and the window opens without its menu pair.
    if (setting::system::logins() == QLatin1String("0")) {
        rt::openWindow(window);
        return;
    }
    // isgetright answers true when the right is missing, so true leads to the refusal. The same
    // sense holds in clickArea.
    if (rt::isgetright(column, row)) {
        msgbox(kRefused);
        return;
    }
    rt::openWindow(window, column, row);
}

void Launcher::clickArea(const QString& name) {
    // The name is checked against the table, so an unknown one ends here quietly. Rights, About,
    // Dead and Exit are finished inside the switch; Module and Backup break out of it to share the
    // rights test below.
    const AreaDef* d = findArea(name);
    if (!d) return;
    const QString window = d->window ? QString::fromLatin1(d->window) : QString();
    switch (d->kind) {
    case AreaKind::Rights: openWithRights(window, d->column, d->row); return;
    case AreaKind::About: rt::openWindow(window, d->column, d->row); return;
    case AreaKind::Dead: return;
    case AreaKind::Exit:
        if (rt::MainWindow* main = rt::MainWindow::instance()) main->close();  // it asks about unsaved edits
        return;
    case AreaKind::Module:
        // A module switched off says so: "S 請選購或啟動待辦精靈" and its twins.
        if (!d->moduleSwitch->flag()) {
            msgbox(QStringLiteral("S 請選購或啟動") + QString::fromUtf16(d->caption) + QStringLiteral("精靈"));
            return;
        }
        break;
    case AreaKind::Backup: break;
    }
    // Example: "Shape28" with its module on is tested as pair 7, 4 and, if allowed, opens
    // "registry" without arguments.
    if (const ModuleRights* r = moduleRights(name); r && rt::isgetright(r->column, r->row)) {
        msgbox(kRefused);
        return;
    }
    // A window that isn't registered makes the click end without a message.
    if (rt::isWindowRegistered(window)) rt::openWindow(window);
}

void Launcher::runUserCommand(int n) {
    // Keeps the index inside the numbered commands; pcmd[0] has no button.
    if (n < 1 || n > 7) return;
    const QString command = pcmd[n].trimmed();
    // A blank command and a script that fails end in the same message, which shows the trimmed
    // command text.
    bool ok = !command.isEmpty();
    if (ok) {
        // Each run gets a host of its own, so script variables don't carry over from one click to
        // the next; the form is the root the script works on.
        script::ScriptHost host(scriptServices());
        host.setRoot(script::widgetRoot(form(), this));
        ok = host.run(command, QStringLiteral("pcmd%1").arg(n)).ok;
    }
    if (!ok) msgbox(QStringLiteral("W程式檔") + command + QStringLiteral("未建立,請先建立!"));
}

void Launcher::editScript() {
    // Editing scripts needs the adjustment right: the launcher has full
    // rights, so only setting 1/111 refuses it.
    if (setting::system::hideAdjust.flag()) return;
    const QString path = scriptPath();
    if (!QFileInfo(path).isFile()) {
        msgbox(QStringLiteral("S欄位名稱及程式調整檔(") + path + QStringLiteral("),不存在"));
        return;
    }
    // Shared by two failures, an editor that could not do its work and a script that does not pass
    // the syntax check.
    const QString failed = QStringLiteral("W程式") + path + QStringLiteral("編寫錯誤,請修正");
    if (!editScriptFile(path, this)) {
        msgbox(failed);
        return;
    }
    msgbox(QStringLiteral("S按確定編譯程式") + path);
    // The check reads the file again from disk after the editor has closed. A failed check brings
    // up the message and leaves the file as it is.
    const files::ReadResult r = files::readRegular(path);
    if (!r.ok || !checkScriptSyntax(QString::fromUtf8(r.bytes))) msgbox(failed);
}

// ---- free functions ----

Launcher* openLauncher(rt::MainWindow& main) {
    // A second call returns the existing launcher untouched, without moving or raising it.
    if (g_launcher) return g_launcher;
    QWidget* area = main.mdiArea()->viewport();
    auto* l = new Launcher(area);
    l->setGeometry(area->rect());
    new Follow(area, l);
    // Geometry comes before setAnchors, which reads the launcher's position. Follow reacts to
    // later resizes only, so the first size is set here, and lower() puts the new widget behind
    // windows already open.
    l->show();
    l->lower();
    l->setAnchors();
    g_launcher = l;
    return l;
}

Launcher* launcher() { return g_launcher; }

void installStartupHooks() {
    // The start-up code reaches login and launcher through these two callbacks, so they must be
    // set before it runs.
    rt::StartupHooks& h = rt::startupHooks();
    h.login = [] { return login(); };
    h.launcher = [](rt::MainWindow& main) { openLauncher(main); };
}

bool editScriptFile(const QString& path, QWidget* parent) {
    QFile f(path);
    // Opened and closed just to learn whether the file can be read; if not, the caller gets false
    // and no editor appears.
    if (!f.open(QIODevice::ReadOnly)) return false;
    f.close();
    using A = ScriptEditor::Action;
    ScriptEditor::Texts texts;
    texts.title = path;
    texts.editName = QStringLiteral("edit1");
    texts.buttons = {{A::SaveClose, QStringLiteral("command1"), QStringLiteral("確定")},
                     {A::Discard, QStringLiteral("command2"), QStringLiteral("放棄")}};
    ScriptEditor editor(path, texts, parent);
    // Modal: the call returns after the editor is closed, and only then is its failure flag
    // meaningful.
    editor.exec();
    return !editor.failed();
}

bool checkScriptSyntax(const QString& source, QString* error) {
    const script::SyntaxCheck c = script::checkSyntax(source);
    if (!c.ok && error) *error = c.message + (c.line > 0 ? QStringLiteral(" (line %1)").arg(c.line) : QString());
    return c.ok;
}

}  // namespace zq::fw

/*
 * Builds small composite widgets from labels, boxes and buttons, giving the children numbered
 * object names, and adds behaviour to three of them: a slider that feeds a field, a picture panel
 * and a goods tile. The picture panel treats the cursor's row as the source: a chosen file goes
 * into the row as text, and the display is then decoded from that row. The goods tile works from
 * its own public properties; a click hands the tile to a lending window, takes the new status back
 * through pflag and then redraws.
 */
#include "framework/composites.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "platform/shell/shell.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::fw {

namespace {

// A label "說明" named label<n>.
QLabel* noteLabel(QWidget* parent, int n) {
    auto* l = new QLabel(QStringLiteral("說明"), parent);
    l->setObjectName(QStringLiteral("label%1").arg(n));
    return l;
}

}  // namespace

// ---- dbgetkey, db3getkey ----

LabelledBoxes::LabelledBoxes(QWidget* parent, const QString& name, int count) : QWidget(parent) {
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Object names count from 1, while grid rows and list positions count from 0: label2 and
    // stextbox2 share row 1 and sit at index 1 of m_labels and m_boxes.
    for (int n = 1; n <= count; ++n) {
        m_labels << noteLabel(this, n);
        auto* box = new Stextbox(this);
        box->setObjectName(QStringLiteral("stextbox%1").arg(n));
        m_boxes << box;
        grid->addWidget(m_labels.last(), n - 1, 0);
        grid->addWidget(box, n - 1, 1);
    }
}

// ---- dbfgetkey ----

Dbfgetkey::Dbfgetkey(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dbfgetkey"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int n = 1; n <= 2; ++n) {
        m_labels << noteLabel(this, n);
        auto* field = new Bgetkey(this);
        field->setObjectName(QStringLiteral("bgetkey%1").arg(n));
        m_fields << field;
        grid->addWidget(m_labels.last(), n - 1, 0);
        grid->addWidget(field, n - 1, 1);
    }
}

// ---- dbwgetkey ----

Dbwgetkey::Dbwgetkey(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dbwgetkey"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label1"));
    row->addWidget(m_label);
    for (int n = 1; n <= 7; ++n) {
        auto* d = new Stextbox(this);
        d->setObjectName(QStringLiteral("text%1").arg(n));
        d->setFieldDef(db::FieldDef::parse(QStringLiteral("d D")));
        // The third box starts hidden but still joins m_dates, so text<n> stays at index n - 1;
        // the row layout leaves no gap for a hidden widget.
        d->setVisible(n != 3);
        m_dates << d;
        row->addWidget(d);
    }
    for (int n = 1; n <= 4; ++n) {
        auto* b = new Scmdbtn(QString(), this);
        b->setObjectName(QStringLiteral("command%1").arg(n));
        // In a dialog, a push button is auto-default unless told otherwise, and Enter in one of
        // the date boxes could then press it.
        b->setAutoDefault(false);
        m_buttons << b;
        row->addWidget(b);
    }
}

// ---- getslider ----

Getslider::Getslider(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("getslider"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("slider1"));
    m_field = new Getkey(this);
    m_field->setObjectName(QStringLiteral("getkey1"));
    m_field->setCaption(QStringLiteral("目前刻度"));
    l->addWidget(m_slider);
    l->addWidget(m_field);
    // One-way link: the field follows the slider, and nothing here moves the slider when the field
    // changes. The mode is read at each move, so outside input mode the slider can still be
    // dragged while the field keeps its value.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        if (inputMode(controlMode(this))) m_field->setValue(QString::number(v));
    });
}

// ---- getphoto ----

Getphoto::Getphoto(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("getphoto"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("照片處理"), this);
    caption->setObjectName(QStringLiteral("label1"));
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photokey"));
    m_photo->setScaledContents(true);  // stretched to fit
    m_photo->setMinimumSize(120, 90);
    m_photo->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(caption, 0, 0, 1, 3);
    grid->addWidget(m_photo, 1, 0, 1, 3);
    // Each entry holds the address of a button member, and the loop below creates the button
    // through it. The connects further down use m_add and m_edit, so they have to come after the
    // loop.
    const struct {
        Scmdbtn** slot;
        const char* name;
        const char16_t* caption;
    } buttons[] = {{&m_add, "command1", u"新增"}, {&m_edit, "command2", u"修改"}, {&m_zoom, "command3", u"放大"}};
    int col = 0;
    for (const auto& b : buttons) {
        *b.slot = new Scmdbtn(QString::fromUtf16(b.caption), this);
        (*b.slot)->setObjectName(QString::fromLatin1(b.name));
        (*b.slot)->setAutoDefault(false);
        (*b.slot)->setEnabled(false);
        (*b.slot)->installEventFilter(this);
        grid->addWidget(*b.slot, 2, col++);
    }
    setFocusPolicy(Qt::StrongFocus);
    connect(m_add, &QPushButton::clicked, this, [this] { pick(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { editPicture(); });
}

// Returns the cursor only when it can be read at once: session found, alias set, cursor known,
// standing on a row and holding the picture field. Otherwise it returns null, which reading treats
// as no picture and storing treats as a failure.
db::Cursor* Getphoto::cursor() const {
    db::DataSession* s = sessionOf(this);
    if (!s || m_alias.isEmpty()) return nullptr;
    db::Cursor* c = s->cursor(m_alias);
    return c && c->hasRow() && c->has(pphofield) ? c : nullptr;
}

// Sets the buttons from the mode at the moment of the call; a later mode change does not reach
// them until this runs again.
void Getphoto::enableButtons() {
    const bool on = inputMode(controlMode(this));
    for (Scmdbtn* b : {m_add, m_edit, m_zoom}) setButtonEnabled(b, on);
}

bool Getphoto::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) enableButtons();
    return QWidget::eventFilter(watched, e);
}

// The owning window is looked up at show time, since the widget may be constructed before it is
// placed in one. Remembering it in m_window keeps repeated shows from adding a second connection,
// and a move to another window drops the old one. The picture is reread on each show, which covers
// refreshes missed before the connection existed.
void Getphoto::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    StdForms* w = formsetOf(this);
    if (w != m_window) {
        if (m_window) disconnect(m_window, nullptr, this, nullptr);
        m_window = w;
        if (w) connect(w, &StdForms::refreshed, this, [this] { refreshPicture(); });
    }
    refreshPicture();
}

// The field holds the picture file's bytes as base64 text. Empty or undecodable text gives a null
// image, which refreshPicture turns into an empty label.
QImage Getphoto::storedPicture() const {
    db::Cursor* c = cursor();
    if (!c) return {};
    return QImage::fromData(QByteArray::fromBase64(c->text(pphofield).toLatin1()));
}

void Getphoto::refreshPicture() {
    const QImage picture = storedPicture();
    if (picture.isNull()) m_photo->clear();
    else m_photo->setPixmap(QPixmap::fromImage(picture));
}

// Stores the file's own bytes, not a re-encoded picture. Base64 makes four characters of every
// three bytes, so a 30,000-byte file needs 40,000 characters in the field.
bool Getphoto::takePicture(const QString& file) {
    QFile f(file);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    db::Cursor* c = cursor();
    // An unreadable file leaves bytes empty and so fails the image test like a damaged one. The
    // order matters: setValue comes last, so the row is not touched unless the bytes decode and a
    // cursor is there.
    if (QImage::fromData(bytes).isNull() || !c || !c->setValue(pphofield, QString::fromLatin1(bytes.toBase64()))) {
        msgbox(QStringLiteral("W照片無法存入:") + file);
        return false;
    }
    refreshPicture();
    return true;
}

void Getphoto::pick() {
    // The button may still be enabled from an earlier mode, so the mode is checked again before
    // anything can be changed.
    if (!inputMode(controlMode(this))) return;
    QFileDialog dlg(this, QStringLiteral("請選一張圖形檔:"));
    dlg.setObjectName(QStringLiteral("pickpicture"));
    dlg.setNameFilter(QStringLiteral("BMP (*.bmp)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) takePicture(dlg.selectedFiles().first());
    if (StdForms* w = formsetOf(this)) w->refresh();
}

// Works on the label that the window resolves from pphobjname, not on m_photo. The picture is
// written to a temporary BMP and opened through the shell. A missing control or picture returns
// false without a message; a failed write or open shows one.
bool Getphoto::editPicture() {
    StdForms* w = formsetOf(this);
    auto* control = qobject_cast<QLabel*>(w ? w->resolve(pphobjname) : nullptr);
    const QPixmap pixmap = control ? control->pixmap() : QPixmap();
    if (pixmap.isNull()) return false;
    // A blank temp path setting falls back to the system's temp folder.
    const QString folder = rt::state()._xtemppath.trimmed().isEmpty() ? QDir::tempPath() : rt::state()._xtemppath;
    const QString path = QDir(folder).filePath(rt::tempfile(QStringLiteral("F")) + QStringLiteral(".bmp"));
    QString why;
    if (!pixmap.save(path, "BMP") || !shell::openFile(path, {}, &why)) {
        msgbox(QStringLiteral("W照片無法開啟:") + why);
        return false;
    }
    return true;
}

// ---- gobj ----

Gobj::Gobj(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gobj"));
    auto* grid = new QGridLayout(this);
    const char16_t* captions[] = {u"貨號:", u"貨名:", u"會員:", u"有效止日:"};
    for (int n = 1; n <= 4; ++n) {
        auto* l = new QLabel(QString::fromUtf16(captions[n - 1]), this);
        l->setObjectName(QStringLiteral("label%1").arg(n));
        auto* box = new Stextbox(this);
        box->setObjectName(QStringLiteral("text%1").arg(n));
        box->setEnabled(false);
        m_labels << l;
        m_boxes << box;
        grid->addWidget(l, n - 1, 0);
        grid->addWidget(box, n - 1, 1);
    }
    // A bare widget laid over all four rows and both columns and raised to the top, so a click
    // anywhere on the rows reaches one object, the one watched by eventFilter.
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("shape1"));
    m_area->setCursor(Qt::PointingHandCursor);
    m_area->installEventFilter(this);
    grid->addWidget(m_area, 0, 0, 4, 2);
    m_area->raise();
    refreshTile();
}

void Gobj::refreshTile() {
    // Number and name are joined by a slash, as in "M01/Lee"; if just one is blank the slash
    // stays, as in "M01/".
    const QString member = pctmno.trimmed().isEmpty() && pctmname.trimmed().isEmpty()
                               ? QString()
                               : pctmno.trimmed() + u'/' + pctmname.trimmed();
    const QString values[] = {pgoodno, pgoodname, member, pbedate};
    for (int i = 0; i < 4; ++i) m_boxes[i]->setText(values[i]);

    // Expects "red,green,blue". A missing or non-numeric part counts as 0, so "255,200" gives
    // (255, 200, 0).
    const QStringList rgb = prgb.split(u',');
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(rgb.value(0).trimmed().toInt(), rgb.value(1).trimmed().toInt(),
                                        rgb.value(2).trimmed().toInt()));
    setPalette(p);
    const bool free = pgstatus && !pshow;
    setAutoFillBackground(free);  // a free tile is opaque, a lent one transparent

    // With pshow off, a free tile shows the two goods rows and a lent one shows all four. With
    // pshow on, the member and date rows are hidden, and the goods rows appear only when pgoodno
    // is not blank.
    const bool lentRows = !pshow && !pgstatus;
    const bool goodsRows = !pshow || !pgoodno.trimmed().isEmpty();
    for (int i = 0; i < 4; ++i) {
        const bool shown = i < 2 ? goodsRows : lentRows;
        m_labels[i]->setVisible(shown);
        m_boxes[i]->setVisible(shown);
    }
}

// Acts on release, not press. Qt sends the release to the widget that took the press, so it counts
// even if the pointer has left the tile by then.
bool Gobj::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_area && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        clickTile();
    return QWidget::eventFilter(watched, e);
}

void Gobj::readLending() {
    // What the goods row holds of the lending (the goods table of this
    // system has none of its fields: those it lacks read as empty).
    const db::TableDef& goods = schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("goods"));
    const QStringList wanted{QStringLiteral("ctmno"), QStringLiteral("btradeno"), QStringLiteral("bedate"),
                             QStringLiteral("goodname")};
    QStringList present;
    for (const QString& f : wanted)
        if (goods.field(f)) present << f;
    QHash<QString, QString> values;
    if (!present.isEmpty()) {
        // Names from the registry only.
        const QVector<QVariantList> rows = rt::database().rows(
            QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = ?").arg(present.join(QStringLiteral(", "))),
            {pgoodno.trimmed()});
        // Columns come back in the order of `present`, so position pairs value with name: with
        // ctmno and goodname present, column 1 is goodname. Without a matching row the hash stays
        // empty, and the assignments below blank the old values.
        for (int i = 0; !rows.isEmpty() && i < present.size(); ++i) values[present[i]] = rows.first().value(i).toString();
    }
    pctmno = values.value(QStringLiteral("ctmno"));
    ptradeno = values.value(QStringLiteral("btradeno"));
    pbedate = values.value(QStringLiteral("bedate"));
    pgoodname = values.value(QStringLiteral("goodname"));
    const QVector<QVariantList> names =
        rt::database().rows(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = ?"), {pctmno.trimmed()});
    pctmname = names.isEmpty() ? QString() : names.first().value(0).toString();
}

// A free tile opens the borrowing window, a lent one the return window. pflag carries the answer:
// it starts as the current status, the window receives this tile, and whatever pflag holds when
// callWindow returns becomes the status. If it is left alone, the status stays as it was.
void Gobj::clickTile() {
    if (pgoodno.trimmed().isEmpty()) return;
    const bool lending = pgstatus;
    pflag = pgstatus;
    if (lending)
        callWindow(QStringLiteral("borrowadd"), LendingRequest{pgoodno, pctmno, QString(), this}, this);
    else
        callWindow(QStringLiteral("retboradd"), LendingRequest{pgoodno, pctmno, ptradeno, this}, this);
    pgstatus = pflag;
    // `lending` keeps the status from before the call, as pgstatus has just been overwritten. Free
    // turned lent reads the lending details from the database; lent turned free clears them.
    if (lending) {
        if (!pgstatus) readLending();
        if (StdForms* w = formsetOf(this)) w->refresh();
    } else if (pgstatus) {
        pctmno.clear();
        pctmname.clear();
        ptradeno.clear();
        pgoodname.clear();
    }
    // The properties are plain values that do not repaint by themselves, so this comes after the
    // last of them is set.
    refreshTile();
}

}  // namespace zq::fw

/*
 * Rebuilds, reindexes, empties and reloads the tables of one database, and supplies the panel that
 * drives this work, a help bar and a picture field. The data functions stand alone: each takes the
 * database, the table names and a progress callback, and reports trouble by a false return or a
 * thrown DbError. The panel's buttons go through one dispatcher to an action that first lets the
 * window name its tables, then checks that nobody uses them, then calls a data function and
 * releases the window. Rows from a copy are read through a temporary duplicate of the file and
 * matched to the registry's layout by field name. The order of hold, transaction, commit and
 * packing matters throughout.
 */
#include "framework/gendbc.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "platform/files/regular.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/stdforms.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "framework/scriptcontrols.h"
#include "platform/script/scripthost.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/icons.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"

namespace zq::fw {

namespace {

// ---- Data work of the panel ----

QString qualified(const db::Database& d, const QString& db, const QString& table) {
    return d.dialect().qualified(db, table);
}

// The stored columns of a table, lower case, without the row id.
QStringList storedColumns(db::Database& d, const QString& qualifiedTable) {
    auto st = d.prepareShared(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qualifiedTable));
    st->bind({});
    st->next();
    QStringList out;
    for (int i = 0; i < st->columnCount(); ++i) {
        const QString n = st->columnName(i).toLower();
        if (n != db::rowidName()) out << n;
    }
    // The statement is a shared one, so it is reset before leaving rather than left in the middle
    // of a run.
    st->reset();
    return out;
}

// Appends the rows of `fromTable` in `from` to the table `def` of `to`: the
// fields both have, each value in the target field's stored form. Throws
// db::DbError.
void copyRows(db::Database& from, const QString& fromTable, db::Database& to, const db::TableDef& def) {
    const QStringList have = storedColumns(from, fromTable);
    // These three lists grow together: entry i of fields, names and marks belongs to the same
    // column, and the select and the insert are both built from names. Value i of a source row
    // therefore always meets field i of the target.
    QVector<const db::FieldDef*> fields;
    QStringList names, marks;
    for (const db::FieldDef& f : def.fields)
        if (have.contains(f.name.toLower())) {
            fields << &f;
            names << db::Dialect::quote(f.name);
            marks << QStringLiteral("?");
        }
    // With no field in common there is nothing to carry over, and an empty column list would not
    // be valid SQL. The target table simply gets no rows.
    if (fields.isEmpty()) return;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(qualified(to, def.db, def.name), names.join(u", "), marks.join(u", "));
    auto st = from.prepareShared(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u", "), fromTable));
    st->bind({});
    while (st->next()) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            bool ok = true;
            // A value that does not fit the target's type or width stops the whole copy instead of
            // being cut. The throw leaves the caller's transaction uncommitted, so the rows
            // already inserted do not stay.
            QVariant v = fields[i]->normalize(st->value(i, *fields[i]), &ok);
            if (!ok) {
                st->reset();
                throw db::DbError(db::DbError::Width, QStringLiteral("%1.%2 的數值不合欄位 %3")
                                                          .arg(def.name, fields[i]->name, fields[i]->typeText()));
            }
            // A character field without a value goes in as an empty string, not as NULL. An
            // invalid variant also gives a null string here, so both cases are covered.
            if (fields[i]->type == db::FieldType::C && v.toString().isNull()) v = QStringLiteral("");
            values << v;
        }
        to.exec(insert, values);
    }
    st->reset();
}

// Packing: rows are deleted for real, so packing gives their room back.
// SQLite packs a whole database file, PostgreSQL a table.
void packDatabase(db::Database& d, const QString& db) {
    // VACUUM cannot run inside a transaction on either engine, so this and packTable may be called
    // only after the commit. On PostgreSQL this one does nothing, and on SQLite packTable does
    // nothing, so a caller can call both without asking for the engine.
    if (d.engine() == db::Engine::SQLite) d.exec(QStringLiteral("VACUUM %1").arg(db::Dialect::quote(db)));
}
void packTable(db::Database& d, const QString& db, const QString& table) {
    if (d.engine() == db::Engine::PostgreSQL) d.exec(QStringLiteral("VACUUM %1").arg(qualified(d, db, table)));
}
void reindexTable(db::Database& d, const QString& db, const QString& table) {
    // PostgreSQL needs the word TABLE to know what kind of object is meant; SQLite takes the bare
    // table name and rebuilds the indexes of that table.
    d.exec((d.engine() == db::Engine::PostgreSQL ? QStringLiteral("REINDEX TABLE %1") : QStringLiteral("REINDEX %1"))
               .arg(qualified(d, db, table)));
}

// Holds the database alone while it lives.
class ExclusiveUse {
public:
    ExclusiveUse(db::Database& d, const QString& name) : m_db(d), m_name(name), m_held(d.acquireExclusive(name)) {}
    ~ExclusiveUse() {
        if (m_held) m_db.releaseExclusive(m_name);
    }
    bool held() const { return m_held; }

private:
    db::Database& m_db;
    QString m_name;
    bool m_held;
};

// Tells whether a cursor depends on one of the tables, by three routes: the table it writes to,
// the base and joined tables of its view, and the origin of each column. Names are compared
// without regard to case, and one hit is enough.
bool cursorReads(const db::Cursor& c, const QString& db, const QStringList& tables) {
    auto hit = [&](const QString& d, const QString& t) {
        return d.compare(db, Qt::CaseInsensitive) == 0 && tables.contains(t, Qt::CaseInsensitive);
    };
    if (const db::TableDef* t = c.updateTable(); t && hit(t->db, t->name)) return true;
    if (const db::ViewDef* v = c.view()) {
        if (hit(v->db, v->table)) return true;
        if (!v->joinTable.isEmpty() && hit(v->db, v->joinTable)) return true;
    }
    for (const db::CursorColumn& col : c.columns())
        if (!col.table.isEmpty() && hit(col.table.section(u'.', 0, 0), col.table.section(u'.', 1))) return true;
    return false;
}

// The bar drawn over the percentage: it inverts what lies under it.
class InvertBar : public QWidget {
public:
    // The bar lies on top of the percentage field, so it lets mouse events through to what is
    // under it.
    explicit InvertBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Difference with white turns each colour channel c into 255 - c: black text on white
        // becomes white text on black. The percentage stays readable where the bar covers it,
        // whatever the style's colours are.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(rect(), Qt::white);
    }
};

}  // namespace

bool administrator() { return rt::isAdministrator(); }

// ---- The data work ----

CopyReader::CopyReader(const QString& file, const QString& dbName, const QString& tempFolder)
    : dir(std::make_unique<QTemporaryDir>(QDir(tempFolder).filePath(QStringLiteral("zqcopyXXXXXX")))) {
    if (!dir->isValid() || !QFileInfo(file).isFile()) return;
    if (!QFile::copy(file, QDir(dir->path()).filePath(dbName + QStringLiteral(".db")))) return;
    db::OpenOptions o;
    o.engine = db::Engine::SQLite;
    o.dataFolder = dir->path();
    o.tempFolder = tempFolder;
    db = db::Database::open(o);
}

// The database is closed before the temporary folder is removed, since an open file can keep its
// folder from being deleted. The destructor stands here because the header only forward-declares
// both held types.
CopyReader::~CopyReader() { db.reset(); }

bool maintainTables(db::Database& d, const QString& dbName, const QStringList& tables, bool zap,
                    const std::function<void(int)>& each) {
    ExclusiveUse alone(d, dbName);
    if (!alone.held()) return false;
    {
        // The inner block ends the transaction before packing starts, while the exclusive hold
        // lasts until the function returns. An exception from a statement or from the callback
        // leaves before the commit, so emptied tables get their rows back.
        db::Transaction tx(d);
        for (int n = 1; n <= tables.size(); ++n) {
            const QString& t = tables[n - 1];
            // The help table keeps its rows even when everything else is emptied, but it is
            // reindexed and packed like the others.
            if (zap && t.compare(QLatin1String("helpzq"), Qt::CaseInsensitive) != 0)
                d.exec(QStringLiteral("DELETE FROM %1").arg(qualified(d, dbName, t)));
            reindexTable(d, dbName, t);
            if (each) each(n);
        }
        tx.commit();
    }
    for (const QString& t : tables) packTable(d, dbName, t);
    packDatabase(d, dbName);
    return true;
}

// The folder is wiped and all databases are built anew in the registry's layout before the rows
// are copied, so the result has the present layout even where the source still has an older one.
// Tables the source lacks stay as they were built; tables and fields unknown to the registry are
// not copied.
void copyDatabases(db::Database& d, const QString& folder, const QString& tempFolder) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) throw db::DbError(db::DbError::Failed, QStringLiteral("無法建立資料夾 ") + folder);
    db::OpenOptions o;
    o.engine = db::Engine::SQLite;
    o.dataFolder = folder;
    o.tempFolder = tempFolder;
    std::unique_ptr<db::Database> copy = db::Database::open(o);
    copy->setRegistry(&schema::registry());
    QString error;
    if (!schema::buildAll(*copy, {}, &error)) throw db::DbError(db::DbError::Failed, error);
    // One transaction spans all the rows. Without it SQLite would commit after every insert, which
    // is far slower.
    db::Transaction tx(*copy);
    for (const QString& name : db::databaseNames())
        for (const db::TableDef* t : schema::registry().tables(name))
            if (d.tableExists(name, t->name)) copyRows(d, qualified(d, name, t->name), *copy, *t);
    tx.commit();
}

QStringList missingTables(const QString& file, const QString& dbName, const QStringList& tables,
                          const QString& tempFolder) {
    CopyReader from(file, dbName, tempFolder);
    // An unreadable file counts as lacking every table, so the caller needs no separate error
    // path.
    if (!from.db) return tables;
    QStringList missing;
    for (const QString& t : tables)
        if (!from.db->tableExists(dbName, t)) missing << t;
    return missing;
}

bool reloadTables(db::Database& d, const QString& dbName, const QStringList& tables, const QString& file,
                  const QString& tempFolder, const std::function<void(int)>& each) {
    ExclusiveUse alone(d, dbName);
    if (!alone.held()) return false;
    {
        db::Transaction tx(d);
        // The work is split off so that a caller with a transaction of its own can use it. Here
        // the transaction is closed first and packing follows, because VACUUM is refused inside
        // one.
        reloadTablesIn(d, dbName, tables, file, tempFolder, each);
        tx.commit();
    }
    packDatabase(d, dbName);
    return true;
}

void reloadTablesIn(db::Database& d, const QString& dbName, const QStringList& tables, const QString& file,
                    const QString& tempFolder, const std::function<void(int)>& each) {
    std::unique_ptr<CopyReader> from;
    // The copy is opened before the first table is touched, so an unreadable file throws while the
    // target is still unchanged. With an empty name, from stays null and the loop only rebuilds.
    if (!file.isEmpty()) {
        from = std::make_unique<CopyReader>(file, dbName, tempFolder);
        if (!from->db) throw db::DbError(db::DbError::Failed, QStringLiteral("無法讀取 ") + file);
    }
    for (int n = 1; n <= tables.size(); ++n) {
        const db::TableDef& def = schema::registry().tableDef(dbName, tables[n - 1]);
        d.createTable(def);
        // A table absent from the copy is rebuilt and left empty without an error. A caller that
        // wants to keep such rows must ask missingTables first, as the panel's update does.
        if (from && from->db->tableExists(dbName, def.name))
            copyRows(*from->db, qualified(*from->db, dbName, def.name), d, def);
        if (each) each(n);
    }
}

// ---- Gendbc ----

Gendbc::Gendbc(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);

    const char16_t* notes[] = {u"注   意", u"執行本功能,系統必需於專用狀況下,", u"請確認無使用者,進入本系統,否則會",
                               u"造成資料遺失,產生系統程式錯誤."};
    for (int i = 0; i < 4; ++i) {
        auto* l = new Slabel(txt(notes[i]), this);
        l->setObjectName(QStringLiteral("label%1").arg(i + 1));
        layout->addWidget(l);
    }

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("shape1"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto* inner = new QGridLayout(frame);
    m_path = new Getkey(frame);
    m_path->setObjectName(QStringLiteral("getkey1"));
    m_path->setCaption(txt(u"暫存目錄"));
    m_path->text1()->setFieldDef(db::FieldDef{QStringLiteral("text"), db::FieldType::C, 64, 0});
    // The four characters of the default and 60 blanks fill the field's width of 64 exactly. Every
    // reader of this field trims it first.
    m_path->setValue(QStringLiteral("BAK\\") + QString(60, u' '));
    inner->addWidget(m_path, 0, 0, 1, 2);

    m_percent = new Stextbox(frame);
    m_percent->setObjectName(QStringLiteral("stextbox1"));
    m_percent->setEnabled(false);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Though it takes no input it reads as the style's text on its background.
    QPalette readable = m_percent->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base})
        readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    m_percent->setPalette(readable);
    // The bar is a child of the percentage field, so its geometry counts from that field's corner;
    // showProgress relies on this when it sets only a width and the field's height.
    m_bar = new InvertBar(m_percent);
    m_bar->setObjectName(QStringLiteral("shape2"));
    m_bar->setGeometry(0, 0, 0, 0);
    inner->addWidget(m_percent, 1, 0, 1, 2);

    auto* work = new QLabel(frame);
    work->setObjectName(QStringLiteral("image1"));
    work->setPixmap(rt::pictureIcon(QStringLiteral("zqwork2.gif")).pixmap(32, 32));
    auto* stop = new QLabel(frame);
    stop->setObjectName(QStringLiteral("image2"));
    stop->setPixmap(rt::pictureIcon(QStringLiteral("zqstop.gif")).pixmap(32, 32));
    inner->addWidget(work, 2, 0);
    inner->addWidget(stop, 2, 1);
    layout->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    struct ButtonDef {
        Scmdbtn** slot;
        const char* name;
        const char16_t* caption;
        const char* picture;
    };
    // Each row points at the member that receives its button. The click carries the button's name
    // into runClick instead of calling the action directly, so a replacement set later by the
    // window still takes effect.
    const ButtonDef defs[] = {
        {&m_maintain, "scmdbtn1", u"執行維護", "zqindex2.bmp"},
        {&m_update, "scmdbtn3", u"結構更新", "zqcopy5.bmp"},
        {&m_quit, "scmdbtn4", u"離     開", "zqexit.bmp"},
    };
    for (const ButtonDef& d : defs) {
        auto* b = new Scmdbtn(txt(d.caption), this);
        b->setObjectName(QString::fromLatin1(d.name));
        setPicture(b, QString::fromLatin1(d.picture));
        b->setAutoDefault(false);
        const QString n = QString::fromLatin1(d.name);
        connect(b, &QPushButton::clicked, this, [this, n] { runClick(n); });
        buttons->addWidget(b);
        *d.slot = b;
    }
    layout->addLayout(buttons);
}

StdForms* Gendbc::window() const { return formsetOf(this); }

void Gendbc::setClick(const QString& button, std::function<void()> click) {
    // Names are kept in lower case, and runClick looks them up the same way. An empty function
    // removes the replacement, which brings the base action back.
    if (click) m_clicks[button.toLower()] = std::move(click);
    else m_clicks.erase(button.toLower());
}

void Gendbc::runClick(const QString& button) {
    const QString n = button.toLower();
    if (auto it = m_clicks.find(n); it != m_clicks.end()) {
        it->second();
        return;
    }
    if (n == u"scmdbtn1") doMaintain();
    else if (n == u"scmdbtn3") doUpdate();
    else if (n == u"scmdbtn4") doQuit();
}

QString Gendbc::pcheckdbf() const {
    // Collects the work areas of this window, of the program and of every other open window. A
    // session may be listed twice, which does no harm because the search stops at the first hit.
    QList<db::DataSession*> sessions;
    if (StdForms* w = window()) sessions << &w->session();
    if (rt::databaseOpen()) sessions << &rt::mainSession();
    for (QWidget* o : rt::openWindows())
        if (auto* f = qobject_cast<StdForms*>(o)) sessions << &f->session();
    // Only the first ptablecount names count: with a count of 2 and three names, the third is
    // ignored. With the default of 0 no table is checked and the answer is "0".
    const QStringList tables = cTables.mid(0, ptablecount);
    for (db::DataSession* s : sessions)
        for (const QString& alias : s->aliases())
            if (const db::Cursor* c = s->cursor(alias); c && cursorReads(*c, cDbcname, tables))
                return QStringLiteral("1");
    return QStringLiteral("0");
}

// Turns the names the window supplied into trimmed lower-case ones that the registry is known to
// hold. It stops at the first unknown name, so the list may be partly filled on false and is to be
// used only on true.
bool Gendbc::tablesOk(QStringList* tables, QString* error) const {
    tables->clear();
    const QString dbName = cDbcname.trimmed().toLower();
    if (!db::databaseNames().contains(dbName)) {
        *error = QStringLiteral("沒有資料庫 ") + cDbcname.trimmed();
        return false;
    }
    for (const QString& t : cTables.mid(0, ptablecount)) {
        if (!schema::registry().findTable(dbName, t.trimmed().toLower())) {
            *error = QStringLiteral("資料庫 %1 沒有資料表 %2").arg(dbName.toUpper(), t.trimmed().toUpper());
            return false;
        }
        tables->append(t.trimmed().toLower());
    }
    return true;
}

void Gendbc::busy() const {
    msgbox(txt(u"W本系統目前有使用使用中,請使用者離線後,再執行"));
}

void Gendbc::showProgress(int n, int count, bool wholeAtEnd) {
    // Guards the divisions below against a count of zero.
    if (count <= 0) return;
    const int whole = m_percent->width();
    // With a field 200 wide, 1 of 3 tables gives a bar of 66 and the text "  33%". The products
    // are computed in 64 bits so that they cannot overflow before the division.
    const int width = wholeAtEnd && n >= count ? whole : int(qint64(whole) * n / count);
    m_bar->setGeometry(0, 0, width, m_percent->height());
    m_percent->setText(QStringLiteral("%1%").arg(int(qint64(n) * 100 / count), 4));
    // Lets the bar repaint between tables but leaves keys and clicks waiting, so a button cannot
    // start a second run while a transaction is open.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool Gendbc::runCommand(const QString& command) {
    StdForms* w = window();
    script::ScriptHost host(scriptServices());
    // Names in the command are resolved from the window's form, or from the panel itself when it
    // stands in no window. The root is set first, then the window adds its own functions, and only
    // then does the command run.
    host.setRoot(script::widgetRoot(w ? w->form() : this, w));
    if (pcommandhost) pcommandhost(host, command);
    const script::Outcome out = host.run(command, QStringLiteral("gendbc"));
    if (!out.ok) msgbox(txt(u"W指令執行有誤:") + out.message);
    return out.ok;
}

// Releases the window, so it must be the last thing an action does: the panel may not outlive it.
void Gendbc::finish(const QString& message) {
    clearWaitWindow();
    msgbox(message);
    if (StdForms* w = window()) w->release();
}

void Gendbc::doMaintain() {
    // The window names its database and tables at this moment; the checks below read what it sets,
    // so this has to come first.
    if (ptablelist) ptablelist(*this);
    const bool inUse = pcheckdbf() == QLatin1String("1");
    const QString text = m_path->text1()->text().trimmed();

    // Command mode: "@" and one command of the script host; the panel stays.
    if (text.startsWith(u'@')) {
        const QString command = text.mid(1);
        // QUIT is answered before the rights check and in any case of letters. It only shows a
        // message; the window stays open.
        if (command.trimmed().compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0) {
            msgbox(txt(u"S結束資料維護"));
            return;
        }
        if (!administrator()) {
            msgbox(txt(u"W使用權限不足,不可使用此功能"));
            return;
        }
        if (runCommand(command))
            msgbox(txt(u"S完成%1指令,請繼續<@QUIT結束>").arg(command));
        if (StdForms* w = window()) w->refresh();
        m_path->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The comparison is exact: only capital letters empty the tables, and "zap" runs the plain
    // maintenance, as does any other text that is not a command.
    const bool zap = text == QLatin1String("ZAP");
    QString tableCommand, commandTable;
    if (text.startsWith(u'#') && text.contains(u'@')) {
        // For "#OUTP@X" the "@" stands at position 5, so the four characters from position 1 give
        // the table "OUTP" and the rest gives the command "X". With "#@X" the table is empty and
        // no command runs.
        commandTable = text.mid(1, text.indexOf(u'@') - 1).trimmed();
        tableCommand = text.mid(text.indexOf(u'@') + 1);
    }
    // This comes after the "@" branch, so a typed command may run while tables are open, but work
    // on the tables themselves may not.
    if (inUse) {
        busy();
        return;
    }
    if ((zap || !commandTable.isEmpty()) && !administrator()) {
        msgbox(txt(u"W使用權限不足,不可使用此功能"));
        return;
    }
    const QString failed = txt(u"W資料維護失敗:");
    QStringList tables;
    QString error;
    if (!tablesOk(&tables, &error)) {
        msgbox(failed + error);
        return;
    }
    if (zap && msgbox(txt(u"Y是否確定清除所有資料表的資料?")) != IdYes) return;

    try {
        const bool done = maintainTables(rt::database(), cDbcname.trimmed().toLower(), tables, zap, [&](int n) {
            // The command runs right after its table has been reindexed, before the maintenance
            // commits. A failed command shows its message and the loop goes on; a table name
            // outside the list matches nothing.
            if (!commandTable.isEmpty() && commandTable.compare(tables[n - 1], Qt::CaseInsensitive) == 0)
                runCommand(tableCommand);
            showProgress(n, int(tables.size()), true);
        });
        if (!done) {
            busy();  // another workstation has the database open
            return;
        }
    } catch (const db::DbError& e) {
        msgbox(failed + e.message());
        return;
    }
    finish(txt(u"S資料索引完成"));
}

void Gendbc::doUpdate() {
    if (ptablelist) ptablelist(*this);
    if (pcheckdbf() == QLatin1String("1")) {
        busy();
        return;
    }
    QStringList tables;
    QString error;
    const QString failed = txt(u"W資料結構更新失敗:");
    if (!tablesOk(&tables, &error)) {
        msgbox(failed + error);
        return;
    }
    db::Database& d = rt::database();
    const QString dbName = cDbcname.trimmed().toLower();
    // Taken before the safety copy is made and kept to the end, so no other workstation can change
    // rows between copying and reloading, which would lose those changes.
    ExclusiveUse alone(d, dbName);
    if (!alone.held()) {
        busy();
        return;
    }
    msgbox(txt(u"C資料整理中,請稍後!"));

    const QDir program(rt::programFolder());
    const QString text = m_path->text1()->text().trimmed();
    const QString upper = text.toUpper();
    // Backslashes become slashes so that the path works on every platform. A relative entry counts
    // from the program folder: "old\jan" becomes old/jan below it, while an absolute path stays as
    // typed.
    QString typed = text;
    typed.replace(u'\\', u'/');
    // The copy folder: the program's bak or smp, or the folder typed.
    const QString source = upper == QLatin1String("BAK\\") || upper == QLatin1String("SMP\\")
                               ? program.absoluteFilePath(upper.left(3).toLower())
                               : QDir::cleanPath(program.absoluteFilePath(typed));
    const QString file = QDir(source).filePath(dbName + QStringLiteral(".db"));
    const QString temp = rt::state()._xtemppath.trimmed().isEmpty() ? QDir::tempPath() : rt::state()._xtemppath;
    try {
        // The present data is written to bak before the source is looked at. With the default
        // "BAK\" the source is therefore this very copy, and the tables come back in the new
        // layout with their own rows; any other folder replaces the rows with its own.
        copyDatabases(d, program.absoluteFilePath(QStringLiteral("bak")), temp);
        // Checked before the first table is rebuilt, because the reload would leave a table that
        // the source lacks empty.
        const QStringList missing = missingTables(file, dbName, tables, temp);
        if (!missing.isEmpty()) {
            clearWaitWindow();
            msgbox(txt(u"W複製來源缺少資料表,未作任何更新:") +
                   missing.join(QStringLiteral(", ")).toUpper());
            return;
        }
        msgbox(txt(u"C資料回覆中請稍後!"));
        reloadTables(d, dbName, tables, file, temp, [&](int n) { showProgress(n, int(tables.size()), false); });
    } catch (const db::DbError& e) {
        clearWaitWindow();
        msgbox(failed + e.message());
        return;
    }
    finish(txt(u"S資料結構更新完成"));
}

void Gendbc::doQuit() {
    cDbcname.clear();
    cTables.clear();
    if (StdForms* w = window()) w->release();
}

// ---- Fhelp ----

Fhelp::Fhelp(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    struct ButtonDef {
        const char* name;
        const char16_t* caption;
        char key;
        const char16_t* tip;
        const char* image;    // the picture beside it that does the same
        const char* picture;
        std::function<void()> act;
    };
    // Picture and button share one action, so each pair behaves alike. The actions capture this
    // and are copied into the connections, so they outlast the local table.
    const ButtonDef defs[] = {
        {"cacul", u"計算", 'X', u"計算機", "image1", "zqcalc2.gif", [this] { calculator(); }},
        {"zqhelp", u"說明", 'Z', u"操作說明", "image3", "zqhelp2.gif", [this] { help(); }},
        {"cale", u"日曆", 'Y', u"萬年曆", "image2", "zqcala2.gif", [this] { calendar(); }},
    };
    for (const ButtonDef& d : defs) {
        auto* image = new QToolButton(this);
        image->setObjectName(QString::fromLatin1(d.image));
        image->setAutoRaise(true);
        // Clicking the picture leaves the keyboard focus in the field where the user was working.
        image->setFocusPolicy(Qt::NoFocus);
        image->setToolTip(QString::fromUtf16(d.tip));
        setPicture(image, QString::fromLatin1(d.picture));
        auto* b = new Scmdbtn(QString::fromUtf16(d.caption), this);
        b->setObjectName(QString::fromLatin1(d.name));
        setAccessKey(b, QChar::fromLatin1(d.key));
        b->setToolTip(QString::fromUtf16(d.tip));
        b->setAutoDefault(false);
        layout->addWidget(image);
        layout->addWidget(b, 1);
        connect(b, &QPushButton::clicked, this, d.act);
        connect(image, &QToolButton::clicked, this, d.act);
    }
}

StdForms* Fhelp::window() const { return formsetOf(this); }

bool Fhelp::calculator() {
    const QString command = rt::state()._xcalculator.trimmed();
    // Splits the setting into program and arguments, keeping a quoted path with spaces in one
    // piece. A blank setting yields no program and ends in the same message as a failed start.
    QStringList parts = QProcess::splitCommand(command);
    const QString program = parts.isEmpty() ? QString() : parts.takeFirst();
    if (!program.isEmpty() && QProcess::startDetached(program, parts)) return true;
    msgbox(QStringLiteral("W計算機無法啟動:") + command);
    return false;
}

bool Fhelp::help() {
    const QString topic = ptopic.trimmed();
    if (topic.isEmpty()) return false;
    return rt::openWindow(QStringLiteral("helpzq"), 0, 0, rt::OpenAt{topic}) != nullptr;
}

// The caller may be null: the dialog then has no parent, keeps the default colour and is centred
// on the primary screen. Whoever calls this shows the dialog and deletes it.
QDialog* calendarDialog(QWidget* caller) {
    StdForms* w = caller ? formsetOf(caller) : nullptr;
    // The calendar has no button of its own: its close box is the way out.
    auto* dlg = new QDialog(caller ? caller->window() : nullptr,
                            Qt::Dialog | frameButtons(false, true) | Qt::WindowCloseButtonHint |
                                Qt::MSWindowsFixedSizeDialogHint);
    dlg->setObjectName(QStringLiteral("calendar"));
    dlg->setWindowTitle(txt(u"萬年曆"));
    dlg->setWindowIcon(rt::pictureIcon(QStringLiteral("kestrun.ico")));
    if (w) {
        QPalette pal = dlg->palette();
        pal.setColor(QPalette::Window, w->form()->palette().color(QPalette::Window));
        dlg->setPalette(pal);
        dlg->setAutoFillBackground(true);
    }
    auto* cal = new QCalendarWidget(dlg);
    cal->setObjectName(QStringLiteral("olecontrol1"));
    cal->setSelectedDate(QDate::currentDate());
    cal->setGeometry(0, 0, 300, 192);
    dlg->setFixedSize(300, 192);
    dlg->setModal(true);
    QRect area;
    if (QWidget* host = caller ? caller->window() : nullptr) area = host->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    // 150 and 96 are half of the dialog's 300 by 192, which puts its centre on the centre of the
    // area.
    dlg->move(area.center() - QPoint(150, 96));
    return dlg;
}

void Fhelp::calendar() {
    // Deleted on return; otherwise each use would leave another hidden dialog attached to the
    // window until that closes.
    std::unique_ptr<QDialog> dlg(calendarDialog(this));
    dlg->exec();
    if (StdForms* w = window()) w->refresh();
}

// ---- Getimage ----

Getimage::Getimage(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_path = new Getkey(this);
    m_path->setObjectName(QStringLiteral("getkey1"));
    m_path->setCaption(txt(u"照片檔名"));
    m_path->setValue(QString(40, u' '));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image1"));
    m_image->setEnabled(false);
    m_image->setMinimumSize(120, 90);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFrameShape(QFrame::StyledPanel);
    m_pick = new Scmdbtn(QString(), this);
    m_pick->setObjectName(QStringLiteral("scmdbtn1"));
    setPicture(m_pick, QStringLiteral("zqseek.bmp"));
    m_pick->setAutoDefault(false);
    new EntryGate(m_pick);  // pressed only in modes 1 and 3
    layout->addWidget(m_path, 0, 0);
    layout->addWidget(m_pick, 0, 1);
    layout->addWidget(m_image, 1, 0, 1, 2);
    connect(m_pick, &QPushButton::clicked, this, [this] { pick(); });
    connect(m_path->text1(), &FieldEdit::valueEdited, this, [this] { refreshPicture(); });
}

void Getimage::showEvent(QShowEvent* e) {
    // The link to the window is made when the field is shown, because during construction it need
    // not be inside its form yet.
    follow();
    refreshPicture();
    QFrame::showEvent(e);
}

void Getimage::follow() {
    StdForms* w = formsetOf(this);
    // Showing the field again in the same window must not connect a second time, or each refresh
    // would load the picture repeatedly. After a move to another window the old connection is cut
    // first.
    if (w == m_window) return;
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = w;
    if (w) connect(w, &StdForms::refreshed, this, [this] { refreshPicture(); });
}

QString Getimage::picturePath() const {
    const QString path = m_path->text1()->text().trimmed();
    if (path.isEmpty() || m_folder.isEmpty() || !QFileInfo(path).isRelative()) return path;
    return QDir(m_folder).filePath(path);
}

void Getimage::refreshPicture() {
    const QString path = picturePath();
    // The full-size image is kept, and fit() scales from it at every resize, so quality is not
    // lost step by step. Clearing it first makes a blank path show nothing.
    m_picture = QImage();
    if (!path.isEmpty()) m_picture = files::readPicture(path);
    fit();
}

void Getimage::fit() {
    if (m_picture.isNull()) {
        m_image->clear();
        return;
    }
    m_image->setPixmap(QPixmap::fromImage(
        m_picture.scaled(m_image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void Getimage::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    fit();
}

bool Getimage::takePath(const QString& chosen) {
    QString path = chosen;
    if (!m_folder.isEmpty() && !path.trimmed().isEmpty()) {
        // A file under the picture folder is stored relative to it.
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const QString relative = QDir(QFileInfo(m_folder).absoluteFilePath()).relativeFilePath(absolute);
        // With the folder C:/prog, the file C:/prog/pic/a.jpg is stored as pic/a.jpg. A result
        // that begins with ".." lies outside, and an absolute one is on another drive; both are
        // stored as chosen.
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative)) path = relative;
    }
    const db::FieldDef def = m_path->text1()->fieldDef();
    // The width is counted in Big5, where a Chinese character takes two: "照片/a.jpg" has 8
    // characters but needs 10. On refusal the field keeps its previous value.
    if (def.type == db::FieldType::C && def.width > 0 && codepage::big5Width(path) > def.width) {
        msgbox(QStringLiteral("W圖形檔路徑超過欄位長度 %1,無法存入,請將圖檔移至較短的路徑").arg(def.width));
        return false;
    }
    m_path->setValue(path);
    refreshPicture();
    return true;
}

void Getimage::pick() {
    // The mode is tested here too, since this method is public and can be called without the gated
    // button.
    if (!inputMode(controlMode(this))) return;
    QFileDialog dlg(this, QStringLiteral("請選一張圖形檔:"), m_folder);
    dlg.setObjectName(QStringLiteral("pickpicture"));
    dlg.setNameFilter(QStringLiteral("JPEG (*.jpg *.jpeg)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) takePath(dlg.selectedFiles().first());
    if (StdForms* w = formsetOf(this)) w->refresh();
}

}  // namespace zq::fw

// The composite classes: the slider copies its value only in modes 1 and 3,
// the picture chooser stores a picture file in its column and offers its
// buttons only in modes 1 and 3, and the lending tile shows its rows by its
// state and follows what the lending and return windows report.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/composites.h"
#include "recordbed.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using db::FieldDef;

// A window over the work cursor `doc` with one composite of each kind.
class CompositeWindow : public fw::StdForms {
public:
    CompositeWindow() : StdForms(QStringLiteral("compwin")) {
        session().add(db::Cursor::local(QStringLiteral("doc"), {FieldDef::parse(QStringLiteral("goodno C(20)")),
                                                                FieldDef::parse(QStringLiteral("gphoto M"))}));
        session().at(QStringLiteral("doc")).append();
        auto* l = new QVBoxLayout(form());
        slider = new fw::Getslider(form());
        photo = new fw::Getphoto(form());
        photo->setObjectName(QStringLiteral("getphoto1"));
        photo->pphofield = QStringLiteral("gphoto");
        photo->pphobjname = QStringLiteral("form1.getphoto1.photokey");
        photo->bind(QStringLiteral("doc"));
        tile = new fw::Gobj(form());
        for (QWidget* w : {static_cast<QWidget*>(slider), static_cast<QWidget*>(photo), static_cast<QWidget*>(tile)})
            l->addWidget(w);
        initialize();
    }
    db::Cursor& doc() { return session().at(QStringLiteral("doc")); }
    fw::Getslider* slider;
    fw::Getphoto* photo;
    fw::Gobj* tile;
};

// The lending or return window: it notes its arguments and reports its
// outcome in the calling tile's flag.
class LendingWindow : public fw::StdForms {
public:
    LendingWindow(const QString& name, const rt::WindowArgs& a, bool outcome, QStringList* seen) : StdForms(name) {
        const auto r = a.as<fw::LendingRequest>();
        QStringList texts{r.goodno.trimmed(), r.ctmno.trimmed()};
        if (!r.tradeno.isEmpty()) texts << r.tradeno.trimmed();
        *seen << name + u'(' + texts.join(u',') + u')';
        if (r.tile) r.tile->setProperty("pflag", outcome);
        initialize();
        QTimer::singleShot(0, this, [this] { release(); });
    }
};

class Composites : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        w = new CompositeWindow;
        windows.push_back(w);
        w->show();
    }
    void TearDown() override {
        rt::unregisterWindow("borrowadd");
        rt::unregisterWindow("retboradd");
        RecordBed::TearDown();
    }
    CompositeWindow* w = nullptr;
};

TEST_F(Composites, TheSliderShowsItsValueOnlyWhileInput) {
    const struct {
        int mode;
        bool copies;
    } modes[] = {{1, true}, {2, false}, {3, true}, {4, false}, {7, false}};
    int value = 10;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        w->setPcondflag(m.mode);
        w->slider->getkey1()->setValue(QString());
        w->slider->slider1()->setValue(++value);
        EXPECT_EQ(w->slider->getkey1()->text1()->text().trimmed(), m.copies ? QString::number(value) : QString());
    }
    EXPECT_EQ(w->slider->getkey1()->caption(), "目前刻度");
}

TEST_F(Composites, ThePictureChooserStoresTheFileInItsColumn) {
    const QString bmp = dir.filePath("logo.bmp"), text = dir.filePath("note.bmp");
    QImage logo(8, 6, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(bmp, "BMP"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no picture");
    f.close();

    // The buttons follow the mode when the chooser gets the focus.
    for (int mode : {2, 3, 4, 1}) {
        SCOPED_TRACE(mode);
        w->setPcondflag(mode);
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w->photo->addButton(), &in);
        const bool on = mode == 1 || mode == 3;
        EXPECT_EQ(w->photo->addButton()->isEnabled(), on);
        EXPECT_EQ(w->photo->editButton()->isEnabled(), on);
        EXPECT_EQ(w->photo->zoomButton()->isEnabled(), on);
    }

    // 新增 through the file dialog.
    w->setPcondflag(fw::ModeEdit);
    whenShown("pickpicture", [&](QWidget* d) {
        auto* dlg = qobject_cast<QFileDialog*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), "請選一張圖形檔:");
        test::acceptFile(dlg, bmp);
    });
    test::clickButton(w->photo->addButton());
    EXPECT_EQ(w->photo->storedPicture().size(), QSize(8, 6));
    EXPECT_EQ(w->photo->storedPicture().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_FALSE(w->photo->photokey()->pixmap().isNull());

    // A file that is no picture leaves the column as it was.
    const QString before = w->doc().text("gphoto");
    MsgboxAnswerer answers;
    EXPECT_FALSE(w->photo->takePicture(text));
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(w->doc().text("gphoto"), before);

    // Another row shows its own picture, or none.
    w->doc().append();
    w->refresh();
    EXPECT_TRUE(w->photo->photokey()->pixmap().isNull());
}

TEST_F(Composites, TheLendingTileShowsItsRowsByItsState) {
    const struct {
        const char* what;
        bool free, show;
        const char* goodno;
        bool goodsRows, lentRows, opaque;
    } cases[] = {
        {"free: code and name, opaque", true, false, "G1", true, false, true},
        {"lent: all four, transparent", false, false, "G1", true, true, false},
        {"shown: code and name", false, true, "G1", true, false, false},
        {"shown without a code: nothing", true, true, "", false, false, false},
    };
    fw::Gobj* t = w->tile;
    t->pgoodno = "G1";
    t->pgoodname = "茶杯";
    t->pctmno = "M01 ";
    t->pctmname = " 王小明";
    t->pbedate = "2026.12.31";
    t->prgb = "255, 200,0";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t->pgstatus = c.free;
        t->pshow = c.show;
        t->pgoodno = QString::fromLatin1(c.goodno);
        t->refreshTile();
        for (int n : {1, 2}) EXPECT_EQ(t->box(n)->isVisibleTo(t), c.goodsRows) << n;
        for (int n : {3, 4}) EXPECT_EQ(t->box(n)->isVisibleTo(t), c.lentRows) << n;
        EXPECT_EQ(t->autoFillBackground(), c.opaque);
    }
    EXPECT_EQ(t->box(3)->text(), "M01/王小明");
    EXPECT_EQ(t->palette().color(QPalette::Window), QColor(255, 200, 0));
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(t->box(n)->isEnabled());
}

TEST_F(Composites, TheLendingTileFollowsTheLendingAndTheReturn) {
    rt::database().exec("INSERT INTO st.goods (goodno, goodname) VALUES ('G1', '茶杯')");
    QStringList seen;
    bool outcome = false;
    for (const char* name : {"borrowadd", "retboradd"})
        rt::registerWindow(name, [&seen, &outcome, name](const rt::WindowArgs& a) -> QWidget* {
            return new LendingWindow(QString::fromLatin1(name), a, outcome, &seen);
        });
    fw::Gobj* t = w->tile;
    auto click = [t] { QTest::mouseClick(t->shape1(), Qt::LeftButton); };

    // No goods code: nothing opens.
    t->pgstatus = true;
    click();
    EXPECT_TRUE(seen.isEmpty());

    // A lending that is given up keeps the tile free.
    t->pgoodno = "G1";
    t->pctmno = "M01";
    outcome = true;
    click();
    EXPECT_EQ(seen.join(" "), "borrowadd(G1,M01)");
    EXPECT_TRUE(t->pgstatus);
    EXPECT_EQ(t->pgoodname, "");

    // A completed lending: the tile reads the goods row and is lent.
    outcome = false;
    click();
    EXPECT_FALSE(t->pgstatus);
    EXPECT_EQ(t->pgoodname, "茶杯");
    EXPECT_TRUE(t->box(3)->isVisibleTo(t));

    // A completed return frees it and forgets the member; the code stays.
    t->pctmno = "M01";
    t->pctmname = "王小明";
    t->ptradeno = "B001";
    outcome = true;
    seen.clear();
    click();
    EXPECT_EQ(seen.join(" "), "retboradd(G1,M01,B001)");
    EXPECT_TRUE(t->pgstatus);
    EXPECT_EQ(t->pctmno + t->pctmname + t->ptradeno + t->pgoodname, "");
    EXPECT_EQ(t->pgoodno, "G1");
    EXPECT_FALSE(t->box(3)->isVisibleTo(t));
}

}  // namespace
}  // namespace zq::test

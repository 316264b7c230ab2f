// The picture table: every picture the windows name has an icon in the
// selected theme, found by its bare name in any letter case, with a caption
// in the program's language.
#include <gtest/gtest.h>

#include <algorithm>

#include <QIcon>
#include <QImage>
#include <QSet>

#include "app.h"
#include "platform/text/text.h"
#include "runtime/icons.h"
#include "runtime/settings.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// The size of the box around the pixels a picture paints.
QSize paintedSize(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) box |= QRect(x, y, 1, 1);
    return box.size();
}

TEST(Pictures, EveryPictureHasAnIconOfTheThemeAndACaption) {
    app();
    selectIconTheme();
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(kIconTheme));
    QSet<QString> names;
    for (const PictureDef& p : pictures()) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(names.contains(QString::fromLatin1(p.name).toLower())) << "listed twice";
        names.insert(QString::fromLatin1(p.name).toLower());
        const QIcon icon = pictureIcon(QString::fromLatin1(p.name));
        ASSERT_FALSE(icon.isNull()) << p.theme;
        EXPECT_FALSE(icon.pixmap(22, 22).isNull()) << p.theme << " cannot be drawn";
        // Drawn in a square of 24 it spans a quarter of it both ways at the
        // least: a theme's animation strip squeezed in shows as a thin line.
        const QSize drawn = paintedSize(icon.pixmap(24, 24).toImage());
        EXPECT_GE(std::min(drawn.width(), drawn.height()), 6) << p.theme << " draws " << drawn.width() << "x" << drawn.height();
        // The launcher draws its pictures (zq_*.jpg) at up to 48 pixels: an
        // icon the theme has only at menu size would stay tiny there.
        if (QString::fromLatin1(p.name).endsWith(QLatin1String(".jpg"))) {
            EXPECT_GE(icon.actualSize(QSize(48, 48)).width(), 32) << p.theme << " is drawn small";
        }
        EXPECT_FALSE(QString::fromUtf16(p.caption).isEmpty());
        // The English caption comes from the catalogue, kept under the picture's name.
        EXPECT_NE(zq::txtIn(QString::fromLatin1(p.name), p.caption, true), QString::fromUtf16(p.caption));
    }
}

TEST(Pictures, FoundByTheirFileName) {
    app();
    const QString set0 = settings().text(u'0');
    const struct {
        const char* name;
        bool known;
        bool english;
        const char16_t* caption;
    } cases[] = {
        {"zqsure.bmp", true, false, u"確定"},
        {"ZQSURE.BMP", true, false, u"確定"},
        {"..\\jpg\\zqquit.bmp", true, false, u"放棄"},
        {"zqtools/jpg/zqcala.bmp", true, false, u"日曆"},
        {" zqemail.ico ", true, true, u"Mail"},
        {"zqsure.jpg", false, false, u""},
        {"", false, false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setText(u'0', QString(96, u' ') + (c.english ? u'!' : u' '));
        EXPECT_EQ(!pictureIcon(QString::fromLatin1(c.name)).isNull(), c.known);
        EXPECT_EQ(pictureCaption(QString::fromLatin1(c.name)), QString::fromUtf16(c.caption));
    }
    settings().setText(u'0', set0);
}

}  // namespace
}  // namespace zq::test

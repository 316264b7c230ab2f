#pragma once
// The system's pictures: the bitmap and icon files its windows name
// ("zqsure.bmp", "zqemail.ico" …) come from one table that maps each to an
// icon of the desktop icon theme the program selects at start, with a
// caption that says what a button with that picture does.
#include <QIcon>
#include <QString>
#include <QVector>

namespace zq::rt {

struct PictureDef {
    const char* name;             // the system's picture file name
    const char* theme;            // icon of the icon theme
    const char16_t* caption;      // what a button with this picture does (its English twin is kept under the picture's name)
};

// Every picture of the table.
const QVector<PictureDef>& pictures();

// The icon theme the pictures come from.
inline constexpr const char* kIconTheme = "breeze";
// Selects that theme; start-up calls it, and the first look-up of a picture
// does when nothing selected it before.
void selectIconTheme();

// The icon of a picture, named with or without a folder, in any letter
// case; a null icon when the table does not know it or the theme lacks it.
QIcon pictureIcon(const QString& name);
// What a button with that picture does (English under setting 0/97 "!");
// empty for a picture the table does not know.
QString pictureCaption(const QString& name);

}  // namespace zq::rt

// The host's window icon is the package's own, drawn sharp at every size.
#include "host/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace {

TEST(ProgramIcon, ThePackagesIconAtEverySizeAWindowShows)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // the red band at the sheet's top, the corner left clear
        EXPECT_EQ(image.pixelColor(size * 30 / 64, size * 9 / 64).name(), QStringLiteral("#b3261e")) << size;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << size;
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/portal/PortalScreenGrabber.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// A desktop picture whose screens are painted in distinct colours, at `scale` pixels a point.
QImage paintedDesktop(std::vector<std::pair<QRect, QColor>> const& screens, QRect bounds, double scale)
{
    // RGB32 has no alpha, so the colours read back later are exactly the ones painted.
    QImage image(static_cast<int>(bounds.width() * scale), static_cast<int>(bounds.height() * scale),
        QImage::Format_RGB32);
    // Black marks desktop area that belongs to no screen, so a part cut out at the wrong place
    // shows a colour no screen has.
    image.fill(Qt::black);
    QPainter painter(&image);
    for (auto const& [geometry, colour] : screens) {
        // Screens are placed relative to the bounds. In the third case these start at x -200, so
        // the right screen at (0, 50) is painted from pixel (200, 50).
        painter.fillRect(QRectF((geometry.x() - bounds.x()) * scale, (geometry.y() - bounds.y()) * scale,
                             geometry.width() * scale, geometry.height() * scale),
            colour);
    }
    return image;
}

// Reads four bytes a pixel in the order blue, green, red, and turns them round for QColor.
// Coordinates must lie inside the image.
QColor colourAt(PixelImage const& image, int x, int y)
{
    auto const* pixel = image.row(y) + x * 4;
    return QColor(pixel[2], pixel[1], pixel[0]);
}

TEST(SplitDesktopPicture, EachScreenGetsItsOwnPartAtThePicturesScale)
{
    struct Case {
        char const* name;
        QRect left;
        QRect right;
        double scale;
    };
    // The screens differ in width, so swapped or equally divided parts would fail the size checks.
    // Doubling the scale tells points from pixels: the right screen is then 200 pixels wide,
    // starting at pixel 400.
    Case const cases[] {
        { "side by side", { 0, 0, 200, 100 }, { 200, 0, 100, 100 }, 1 },
        { "at twice the pixels", { 0, 0, 200, 100 }, { 200, 0, 100, 100 }, 2 },
        // The desktop's bounds need not start at the origin.
        { "left of the origin, lower", { -200, 0, 200, 100 }, { 0, 50, 100, 100 }, 1 },
    };
    for (auto const& c : cases) {
        // The same union that splitDesktopPicture works out for itself, so the painted picture
        // covers exactly the area it expects.
        QRect bounds = c.left.united(c.right);
        auto picture = paintedDesktop({ { c.left, Qt::red }, { c.right, Qt::blue } }, bounds, c.scale);
        auto snapshots = splitDesktopPicture(picture, { { "L", c.left }, { "R", c.right } });
        ASSERT_EQ(snapshots.size(), 2u) << c.name;
        for (auto const& [snapshot, geometry, colour] :
            { std::tuple { snapshots[0], c.left, QColor(Qt::red) },
                std::tuple { snapshots[1], c.right, QColor(Qt::blue) } }) {
            // The ratio comes from the widths alone: 600 pixels over 300 points gives 2.
            EXPECT_DOUBLE_EQ(snapshot.devicePixelRatio, c.scale) << c.name;
            // Fatal, because the colour checks below read pixels and need an image that is there.
            ASSERT_FALSE(snapshot.image.isNull()) << c.name;
            EXPECT_EQ(snapshot.image.width, static_cast<int>(geometry.width() * c.scale)) << c.name;
            EXPECT_EQ(snapshot.image.height, static_cast<int>(geometry.height() * c.scale)) << c.name;
            // Both corners are the screen's own colour: no neighbour and no black edge.
            EXPECT_EQ(colourAt(snapshot.image, 0, 0), colour) << c.name << " " << snapshot.screenName;
            EXPECT_EQ(colourAt(snapshot.image, snapshot.image.width - 1, snapshot.image.height - 1), colour)
                << c.name << " " << snapshot.screenName;
        }
        EXPECT_EQ(snapshots[0].screenName, "L");
    }
}

TEST(SplitDesktopPicture, APictureThatDoesNotCoverAScreenGivesItNoImage)
{
    QRect screen(0, 0, 300, 200);
    // 300 pixels over 300 points give scale 1, so the screen needs 200 rows and the picture has
    // 100. The part is dropped whole, not clipped.
    auto snapshots = splitDesktopPicture(QImage(300, 100, QImage::Format_RGB32), { { "S", screen } });
    ASSERT_EQ(snapshots.size(), 1u);
    // Scale is taken from the width, so the height falls short of the screen.
    EXPECT_TRUE(snapshots[0].image.isNull());
    // A null picture, as after a refused grab, still gives an entry for the screen, just without
    // an image.
    EXPECT_TRUE(splitDesktopPicture(QImage(), { { "S", screen } })[0].image.isNull());
}

} // namespace
} // namespace wordloom

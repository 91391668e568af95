// Attachments without a screen: the viewer's fitting, names and types, the
// header, the file copies and their mends, and JPEG decoding at a reduced scale.

#include "common/JpegDecoder.h"
#include "records/AttachmentFiles.h"
#include "records/AttachmentPicture.h"
#include "records/AttachmentRules.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

using test::lockFolder;
using test::unlockFolder;

// "<missing>" for a file that cannot be opened, so it never equals expected content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT here returns from this helper only; the test itself keeps running.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

TEST(FitPicture, ShrinksToTheWidthThenTheHeightAndCentres)
{
    const struct {
        QSize picture;
        QSize panel;
        QRect place;
    } cases[] = {
        // 3000 × 2000 in an area of 1000 × 700 (the panel keeps 30 free): 1000 × 667.
        {{3000, 2000}, {1000, 730}, {0, 16, 1000, 667}},
        // Small pictures keep their size and sit in the middle.
        {{200, 100}, {1000, 730}, {400, 300, 200, 100}},
        // Too high only: fitted to the height.
        {{500, 1400}, {1000, 730}, {375, 0, 250, 700}},
        // Wider and, once narrowed, still too high.
        {{2000, 4000}, {1000, 730}, {325, 0, 350, 700}},
        // Narrowed enough by the width alone.
        {{4000, 1000}, {1000, 730}, {0, 225, 1000, 250}},
        // A difference of 30 or less puts the picture at the top.
        {{100, 690}, {300, 720}, {100, 0, 100, 690}},
    };
    // The fourth case: 2000 × 4000 narrowed to 1000 × 2000 is still too high, so it becomes 350 ×
    // 700 at x (1000 - 350) / 2 = 325.
    for (const auto& c : cases)
        EXPECT_EQ(FitPicture(c.picture, c.panel), c.place)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.panel.width() << "x" << c.panel.height();
}

TEST(AttachmentNames, NamePartAndPictureTypes)
{
    const struct {
        const char* path;
        const char* name;
        bool picture;
    } cases[] = {
        {"/home/li/扫描/回单.jpg", "回单.jpg", true},
        {"C:\\资料\\发票.JPEG", "发票.JPEG", true},
        {"D:\\old/mixed\\x.Bmp", "x.Bmp", true},
        {"/tmp/动画.gif", "动画.gif", false},
        {"/tmp/README", "README", false},
        {"/tmp/a.jpg.txt", "a.jpg.txt", false},
        {"/tmp/dir/", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        // The name part follows the last '/' or '\', so a trailing separator or an empty path
        // gives "".
        EXPECT_EQ(AttachmentNamePart(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        // Only the last extension counts, in any case: bmp, jpg or jpeg.
        EXPECT_EQ(PictureFormatAccepted(QString::fromUtf8(c.path)), c.picture) << c.path;
    }
}

TEST(AttachmentHeader, OrderNumberAndTheNameOnlyWithItsCaption)
{
    QHash<QString, QString> captions{{QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("订单号")}};
    // Without a caption for CLIENT_NAME, the name is left out of the header.
    EXPECT_EQ(attachmentHeader(QStringLiteral("2026030001"), QStringLiteral("王小明"), captions),
              QStringLiteral("订单号: 2026030001"));
    captions.insert(QStringLiteral("CLIENT_NAME"), QStringLiteral("收件人"));
    // With both captions, the two parts are joined by two spaces.
    EXPECT_EQ(attachmentHeader(QStringLiteral("2026030001"), QStringLiteral("王小明"), captions),
              QStringLiteral("订单号: 2026030001  收件人: 王小明"));
}

TEST(AttachmentFiles, CopyReplacesWholeOrLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new.bin"));
    const QString target = dir.filePath(QStringLiteral("stored"));
    // Just over 3 MiB with one byte changed at 12345, so an exact comparison catches a partial or
    // shifted copy.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    big[12345] = 'y';
    writeBytes(source, big);
    writeBytes(target, "old contents");

    ASSERT_TRUE(copyFileReplacing(source, target, true));
    EXPECT_EQ(readBytes(target), big);

    // A missing source, or a folder that cannot be written: the old file stays, no temporary is left.
    writeBytes(target, "old contents");
    // A missing source fails and leaves the old target as it was.
    EXPECT_FALSE(copyFileReplacing(dir.filePath(QStringLiteral("gone")), target, true));
    QDir locked(dir.filePath(QStringLiteral("locked")));
    ASSERT_TRUE(QDir().mkpath(locked.path()));
    writeBytes(locked.filePath(QStringLiteral("stored")), "kept");
    if (!lockFolder(locked.path()))
        GTEST_SKIP() << "no way to make a folder refuse files here";
    EXPECT_FALSE(copyFileReplacing(source, locked.filePath(QStringLiteral("stored")), true));
    EXPECT_EQ(readBytes(locked.filePath(QStringLiteral("stored"))), QByteArray("kept"));
    EXPECT_EQ(readBytes(target), QByteArray("old contents"));
    // Only new.bin and stored remain beside the locked folder, so no temporary file was left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    unlockFolder(locked.path());
}

TEST(AttachmentFiles, ViewingCopiesStayInTheUsersOwnFolder)
{
    QTemporaryDir temp;
    const QString folder = ownViewingFolder(temp.path());
    ASSERT_FALSE(folder.isEmpty());
    // The folder is not readable by group or others and cannot be entered by others.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    // Titles are reduced to their last name part inside the folder, so "../../x" becomes x.
    EXPECT_EQ(viewingCopyPath(temp.path(), QStringLiteral("../../x")), folder + QStringLiteral("/x"));
    EXPECT_EQ(viewingCopyPath(temp.path(), QStringLiteral("C:\\票据\\单.jpg")), folder + QStringLiteral("/单.jpg"));
    // Titles with no usable name part give no path at all.
    for (const char* title : {"", ".", "..", "a/..", "dir/"})
        EXPECT_TRUE(viewingCopyPath(temp.path(), QString::fromUtf8(title)).isEmpty()) << title;

    // Someone else's link in its place is never followed.
    QTemporaryDir other;
    QTemporaryDir elsewhere;
    // A link placed at the name the folder would take in that directory, pointing elsewhere.
    const QString planted = other.path() + QStringLiteral("/qingzhou-view-") + QString::number(::getuid());
    ASSERT_TRUE(QFile::link(elsewhere.path(), planted));
    // That link is refused rather than used, so no viewing copy path is given there.
    EXPECT_TRUE(ownViewingFolder(other.path()).isEmpty());
    EXPECT_TRUE(viewingCopyPath(other.path(), QStringLiteral("x.jpg")).isEmpty());

    // A link at the copy's place is replaced, not written through.
    QTemporaryDir victim;
    const QString victimFile = victim.filePath(QStringLiteral("keep.txt"));
    writeBytes(victimFile, "victim");
    const QString copy = viewingCopyPath(temp.path(), QStringLiteral("x.jpg"));
    ASSERT_TRUE(QFile::link(victimFile, copy));
    const QString source = temp.filePath(QStringLiteral("src"));
    writeBytes(source, "picture");
    // The copy replaces the link itself: the victim keeps its bytes and the copy becomes a regular
    // file.
    ASSERT_TRUE(copyFileReplacing(source, copy, false));
    EXPECT_EQ(readBytes(victimFile), QByteArray("victim"));
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_EQ(readBytes(copy), QByteArray("picture"));
}

class ViewerPictures : public testing::Test {
protected:
    // Writes a solid image of the given size and format at quality 90 into the fixture's folder
    // and returns its path.
    QString picture(const char* name, const char* format, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(20, 140, 60));
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path, format, 90));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ViewerPictures, LargeJpegIsDecodedReducedButPlacedByItsFullSize)
{
    const QString path = picture("big", "JPG", {3000, 2000});
    const QByteArray data = readBytes(path);
    // The size is read from the JPEG data without decoding the whole picture.
    EXPECT_EQ(jpegSize(data), QSize(3000, 2000));
    // 1/2 still covers 1000 × 667; 1/4 would not.
    const std::optional<QImage> reduced = decodeJpeg(data, QSize(1000, 667));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->size(), QSize(1500, 1000));
    // For 300 × 200, 1/8 gives 375 × 250, which still covers it.
    EXPECT_EQ(decodeJpeg(data, QSize(300, 200))->size(), QSize(375, 250));
    EXPECT_EQ(decodeJpeg(data)->size(), QSize(3000, 2000));

    // The picture is placed by its full 3000 × 2000, as FitPicture's first case, and the image is
    // scaled to the 1000 × 667 of that place.
    const ViewerPicture shown = loadViewerPicture(path, QStringLiteral("回单.jpeg"), {1000, 730});
    ASSERT_EQ(shown.result, PictureLoad::Loaded);
    EXPECT_EQ(shown.fullSize, QSize(3000, 2000));
    EXPECT_EQ(shown.place, QRect(0, 16, 1000, 667));
    EXPECT_EQ(shown.image.size(), QSize(1000, 667));
}

TEST_F(ViewerPictures, TypeComesFromTheTitle)
{
    const QString bmp = picture("b", "BMP", {120, 80});
    const QString jpg = picture("j", "JPG", {120, 80});
    const QString damaged = dir.filePath(QStringLiteral("d"));
    // Only the first 20 bytes of a JPEG, which cannot be decoded.
    writeBytes(damaged, readBytes(jpg).left(20));
    const struct {
        QString path;
        const char* title;
        PictureLoad result;
    } cases[] = {
        {bmp, "a.BMP", PictureLoad::Loaded},     {jpg, "a.jpg", PictureLoad::Loaded},
        {damaged, "a.JPG", PictureLoad::Failed}, {jpg, "a.bmp", PictureLoad::Failed},
        {jpg, "a.png", PictureLoad::Empty},      {dir.filePath(QStringLiteral("none")), "a.jpg", PictureLoad::Failed},
    };
    for (const auto& c : cases) {
        const ViewerPicture shown = loadViewerPicture(c.path, QString::fromUtf8(c.title), {1000, 730});
        EXPECT_EQ(shown.result, c.result) << c.title;
        if (c.result == PictureLoad::Loaded)
            EXPECT_EQ(shown.place, QRect(440, 310, 120, 80)) << c.title;
    }
}

} // namespace
} // namespace qz

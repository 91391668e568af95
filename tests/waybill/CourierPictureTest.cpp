// Courier pictures: read by their stored type (BMP through QImage, JPEG
// through libjpeg), stored under the courier's id beside the database.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "waybill/CourierPicture.h"
#include "waybill/CourierStatements.h"
#include "common/JpegDecoder.h"
#include "CourierFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {

using namespace qz::test;

namespace {

// JPEG is lossy, so colours are compared within 6 on each channel instead of exactly.
bool closeTo(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 && std::abs(a.blue() - b.blue()) <= 6;
}

} // namespace

TEST(JpegDecoder, ReadsColourAndGreyAndRefusesWhatIsNoJpeg)
{
    QTemporaryDir dir;
    // A 40 by 20 JPEG written by Qt must keep its size through decodeJpeg and, within tolerance,
    // its colour.
    const QString colour = writePicture(dir.filePath(QStringLiteral("c.jpg")), "JPG", QColor(30, 120, 220), {40, 20});
    std::optional<QImage> image = decodeJpeg(fileBytes(colour));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 20));
    EXPECT_TRUE(closeTo(image->pixelColor(5, 5), QColor(30, 120, 220))) << image->pixelColor(5, 5).name().toStdString();

    // A greyscale JPEG decodes to an 8-bit greyscale image, not to a colour one.
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    ASSERT_TRUE(grey.save(dir.filePath(QStringLiteral("g.jpg")), "JPG"));
    image = decodeJpeg(fileBytes(dir.filePath(QStringLiteral("g.jpg"))));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->format(), QImage::Format_Grayscale8);
    EXPECT_TRUE(closeTo(image->pixelColor(3, 3), QColor(90, 90, 90)));

    const QByteArray whole = fileBytes(colour);
    // Empty bytes, plain text, the first 20 bytes of a good JPEG and a whole BMP each give no
    // image.
    for (const QByteArray& bad : {QByteArray(), QByteArray("not a picture at all"), whole.left(20),
                                  fileBytes(writePicture(dir.filePath(QStringLiteral("b.bmp")), "BMP"))})
        EXPECT_FALSE(decodeJpeg(bad)) << bad.size() << " bytes";
}

// Each test starts with one default courier, 240101120000, with an empty stored picture type and
// an open courier list. Pictures a person picks are written into source, and stored pictures go
// into the test database's data directory.
class CourierPictures : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        directory = t.dataDirectory();
        insertCourier(t.db(), QStringLiteral("240101120000"), QStringLiteral("顺达"), QStringLiteral("是"));
        setUpCourierList(couriers, runWide().CurrentUserName, runWide().WorkDate);
        couriers.OpenQuery();
    }
    // The stored file is named by the courier id alone, with no extension, so its type is kept
    // only in PICTURE_EXTNAME.
    QString storedPath() const { return courierPicturePath(directory, QStringLiteral("240101120000")); }
    QString storedType() { return couriers.fieldText(QStringLiteral("PICTURE_EXTNAME")); }
    QString chosen(const QString& name) const { return source.filePath(name); }

    TestDatabase t;
    QTemporaryDir source;
    QString directory;
    TQZQuery couriers{t.db(), QStringLiteral("couriers")};
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
};

TEST_F(CourierPictures, LoadingFollowsTheStoredTypeAndAMissingFileOnlyHides)
{
    struct Case {
        const char* what;
        const char* storedFormat; // nullptr: no file
        const char* extName;
        PictureShow show;
        bool message;
    };
    // The stored type picks the reader, not the file's contents. A BMP behind .JPG, or a JPEG
    // behind .BMP, fails to load, hides the picture and raises the load message. A missing file
    // only hides it, and a type outside BMP, JPG and JPEG gives Keep with no message.
    const Case cases[] = {
        {"no file", nullptr, ".BMP", PictureShow::Hide, false},
        {"bitmap", "BMP", ".BMP", PictureShow::Show, false},
        {"jpeg as .JPG", "JPG", ".JPG", PictureShow::Show, false},
        {"jpeg as .JPEG", "JPG", ".JPEG", PictureShow::Show, false},
        {"a type the system does not know", "PNG", ".PNG", PictureShow::Keep, false},
        {"a bitmap stored as JPEG", "BMP", ".JPG", PictureShow::Hide, true},
        {"a jpeg stored as bitmap", "JPG", ".BMP", PictureShow::Hide, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.clear();
        // Each case starts with no stored file, so one left by the previous case cannot be loaded.
        QFile::remove(storedPath());
        if (c.storedFormat)
            writePicture(storedPath(), c.storedFormat, QColor(0, 160, 0), {30, 10});
        const CourierPicture picture =
            loadCourierPicture(directory, QStringLiteral("240101120000"), QString::fromLatin1(c.extName));
        EXPECT_EQ(picture.show, c.show);
        if (c.show == PictureShow::Show) {
            EXPECT_EQ(picture.image.size(), QSize(30, 10));
            EXPECT_TRUE(closeTo(picture.image.pixelColor(2, 2), QColor(0, 160, 0)));
        }
        EXPECT_EQ(port.texts(), c.message ? QStringList{QStringLiteral("快递单图片装载过程发生错误")} : QStringList{});
    }
}

TEST_F(CourierPictures, AJpegReplacesABitmapUnderTheSameNameAndTheRowSaysSo)
{
    // Storing copies the chosen file byte for byte over the stored one, records its type as upper
    // case with the dot, and returns the picture to show.
    std::optional<CourierPicture> shown =
        storeCourierPicture(couriers, writePicture(chosen(QStringLiteral("form.BMP")), "BMP"), directory);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->show, PictureShow::Show);
    EXPECT_EQ(storedType(), QStringLiteral(".BMP"));
    EXPECT_EQ(fileBytes(storedPath()), fileBytes(chosen(QStringLiteral("form.BMP"))));

    // Lower-case names are what this platform's files mostly have.
    shown = storeCourierPicture(
        couriers, writePicture(chosen(QStringLiteral("scan.jpeg")), "JPG", QColor(10, 10, 200), {80, 40}), directory);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->image.size(), QSize(80, 40));
    EXPECT_EQ(storedType(), QStringLiteral(".JPEG"));
    EXPECT_EQ(fileBytes(storedPath()), fileBytes(chosen(QStringLiteral("scan.jpeg"))));
    // The row is stamped with the current user and the work date when the type is saved.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT PICTURE_EXTNAME, EDIT_NAME, EDIT_DATE FROM QZ_FAST_NAME_TABLE")),
              (QList<QStringList>{{QStringLiteral(".JPEG"), QStringLiteral("张三"), QStringLiteral("2026-03-07")}}));
    // This overload takes the id and the type from the list's current row.
    EXPECT_EQ(loadCourierPicture(couriers, directory).show, PictureShow::Show);
    // The JPEG overwrote the bitmap's file instead of adding a second file beside it.
    EXPECT_EQ(QDir(directory).entryList({QStringLiteral("240101120000*")}, QDir::Files),
              QStringList{QStringLiteral("240101120000")})
        << "one file, no extension, nothing left beside it";
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(QLatin1Char('|')).toStdString();
    // The file dialog filter lists both lower- and upper-case extensions.
    EXPECT_TRUE(courierPictureFilter().contains(QStringLiteral("*.jpg")));
    EXPECT_TRUE(courierPictureFilter().contains(QStringLiteral("*.JPEG")));
}

TEST_F(CourierPictures, ARefusedPictureSaysWhyAndLeavesTheStoredOneAndTheRow)
{
    // A bitmap is stored first, so each refusal can be checked against an unchanged file and a
    // .BMP type.
    ASSERT_TRUE(storeCourierPicture(couriers, writePicture(chosen(QStringLiteral("old.bmp")), "BMP"), directory));
    const QByteArray before = fileBytes(storedPath());
    port.clear();

    struct Case {
        QString file;
        QString message;
    };
    // An empty name or a folder path asks for a file. A PNG or a name without extension gets the
    // format message. A .jpg that does not decode, whether cut short or really a bitmap, gets the
    // load message.
    const Case cases[] = {
        {QString(), QStringLiteral("必须选择要加载的快递单图片文件")},
        {source.path() + QLatin1Char('/'), QStringLiteral("必须选择要加载的快递单图片文件")},
        {writePicture(chosen(QStringLiteral("form.png")), "PNG"), QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")},
        {writeBytes(chosen(QStringLiteral("noext")), "x"), QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")},
        {writeBytes(chosen(QStringLiteral("broken.jpg")), "\xFF\xD8 cut short"), QStringLiteral("快递单图片装载过程发生错误")},
        {writePicture(chosen(QStringLiteral("really-a-bitmap.jpg")), "BMP"), QStringLiteral("快递单图片装载过程发生错误")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        port.clear();
        EXPECT_FALSE(storeCourierPicture(couriers, c.file, directory));
        EXPECT_EQ(port.texts(), QStringList{c.message});
        EXPECT_EQ(fileBytes(storedPath()), before);
        EXPECT_EQ(storedType(), QStringLiteral(".BMP"));
        // After a refusal the list is not left editing, so no half-changed row remains.
        EXPECT_FALSE(couriers.isEditing());
    }
}

TEST_F(CourierPictures, AFolderThatCannotBeMadeIsNamedInTheMessage)
{
    // A plain file stands where the data folder's parent should be, so the folder cannot be
    // created.
    const QString blocked = writeBytes(source.filePath(QStringLiteral("plain-file")), "x") + QStringLiteral("/data");
    EXPECT_FALSE(storeCourierPicture(couriers, writePicture(chosen(QStringLiteral("a.jpg")), "JPG"), blocked));
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("文件夹 ") + blocked + QStringLiteral(" 建立过程发生错误")});
    // The type stays empty as inserted, because storing stopped before the row was changed.
    EXPECT_EQ(storedType(), QString());
}

} // namespace qz

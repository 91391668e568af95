// qingzhou: the waybill printing program.

#include "common/FontSubstitutions.h"
#include "data/AliasConfig.h"
#include "data/Database.h"
#include "data/EngineError.h"
#include "data/SqliteDatabase.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qingzhou"));
    QApplication::setApplicationDisplayName(QStringLiteral("青舟快递单打印系统"));
    qz::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));

    const QString directory = qz::AliasDirectory(QString::fromLatin1(qz::kDefaultAlias));
    std::unique_ptr<qz::Database> db;
    try {
        db = std::make_unique<qz::SqliteDatabase>(directory);
    } catch (const qz::DatabaseError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("错误信息"),
                              QStringLiteral("数据库打开过程发生错误\n%1").arg(e.text()));
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("青舟快递单打印系统"));
    window.resize(1024, 700);
    window.showMaximized();
    return app.exec();
}

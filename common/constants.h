// The main program's fixed names: addresses of the vendor's service by role,
// registry paths and value names, file names, and the name tables of the crop
// ratios, the photo categories and the 120 looks.
//
// Every constant is built during static initialisation, before main, and is
// never changed. The service addresses come from the service-origin setting
// (platform/settings.h: ZEFA_SERVICE_ORIGIN, https by default) and the help
// article, the LUT pack password and the executable names from their own
// settings; a test that needs another origin sets the variable for its test
// executable. The tables are UTF-8 text; their sizes come from their entries,
// so a missing caption shows in the size.
#pragma once

#include "platform/paths.h"
#include "platform/settings.h"

#include <QString>

// Start page of the web client; the stored channel value is appended.
inline const QString webIndexUrl = platform::serviceOrigin() + QStringLiteral("/client/index.html?channel=");
// Sub-folder of the install folder that holds temporary pictures.
inline const QString cacheDirName = QStringLiteral("Cache");
// Registry value name of the distribution channel.
inline const QString channelKey = QStringLiteral("channel");
// Gallery page of the web client; the channel value is appended.
inline const QString webGalleryUrl = platform::serviceOrigin() + QStringLiteral("/client/gallery.html?channel=");
// Registry value name of the close behaviour ("1" exit, "0" minimise).
inline const QString directCloseKey = QStringLiteral("directClose");
// Registry value name of the download and save folder.
inline const QString downLoadPathKey = QStringLiteral("downLoadPath");
// File name of the main program (auto-start command).
inline const QString mainExeName = platform::executableName(QStringLiteral("ZEFA"));
// Product short name: the LUT folder under the temporary folder, the
// auto-start value's name, and the value name of the program's own folder
// when InstallLocation is empty.
inline const QString productName = QStringLiteral("ZEFA");
// The help article opened by the help button.
inline const QString helpArticleUrl = platform::helpArticleUrl();
// Root of the vendor's web site.
inline const QString siteHomeUrl = platform::serviceOrigin() + QStringLiteral("/");
// Client-init endpoint asked at start-up.
inline const QString clientInitUrl = platform::serviceOrigin() + QStringLiteral("/api/client/init");
// Registry value name of the install folder.
inline const QString installLocationKey = QStringLiteral("InstallLocation");
// Registry value name of the version whose release notes were last shown.
inline const QString lastTimeVersionKey = QStringLiteral("LastTimeVersion");
// File name of the LUT pack in the install folder.
inline const QString lutPackFileName = QStringLiteral("zat.dll");
// Password handed to the unpacker of the LUT pack. Never log it.
inline const QString lutPackPassword = platform::lutPackPassword();
// Settings path of every stored option: the product's Uninstall key, named
// through the 64-bit path of the 32-bit view (the store folds both into one).
inline const QString uninstallRegPath =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");
// Settings path of the Run key, under which the auto-start value is written.
inline const QString autoRunRegPath = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
// File name of the updater in the install folder.
inline const QString updaterExeName = platform::executableName(QStringLiteral("update"));
// Registry value name of the installed version.
inline const QString displayVersionKey = QStringLiteral("DisplayVersion");

// Captions of the crop-ratio choices; 0 is free cropping, the others fix
// width : height.
inline const QString cropRatioNames[] = {
    QStringLiteral("自由裁切"), QStringLiteral("1 : 1"), QStringLiteral("5 : 4"), QStringLiteral("7 : 5"),
    QStringLiteral("3 : 2"),    QStringLiteral("16 : 9"), QStringLiteral("4 : 5"), QStringLiteral("5 : 7"),
    QStringLiteral("2 : 3"),    QStringLiteral("9 : 16"),
};

// Short category names, one per category 0 .. 5, searched for in the path of
// a picture opened for editing.
inline const QString lutCategoryShortNames[] = {
    QStringLiteral("自然景观"), QStringLiteral("人文"),     QStringLiteral("人像"),
    QStringLiteral("黑白影调"), QStringLiteral("风光"),     QStringLiteral("动物鸟类"),
};

// Captions of the third look group: 12 per category, index = category × 12 +
// button. The wordings differ between categories on purpose (加强绿色 /
// 增强绿色, 蓝调风景 / 蓝调风格).
inline const QString lutDownNames[] = {
    // 0 自然景观
    QStringLiteral("鲜艳色彩"), QStringLiteral("降低饱和"), QStringLiteral("冷调风格"), QStringLiteral("暖调风格"),
    QStringLiteral("冷暖对比"), QStringLiteral("青橙风格"), QStringLiteral("增强红黄"), QStringLiteral("减少红黄"),
    QStringLiteral("增强蓝色"), QStringLiteral("减少蓝色"), QStringLiteral("加强绿色"), QStringLiteral("减少绿色"),
    // 1 纪实人文
    QStringLiteral("雅黄风格"), QStringLiteral("鲜明风格"), QStringLiteral("电影风格"), QStringLiteral("浓郁风格"),
    QStringLiteral("墨兰风格"), QStringLiteral("蓝调风格"), QStringLiteral("墨青风格"), QStringLiteral("经典风格"),
    QStringLiteral("怀旧风格"), QStringLiteral("褪色风格"), QStringLiteral("胶片风格"), QStringLiteral("明丽风格"),
    // 2 写真人像
    QStringLiteral("经典胶片"), QStringLiteral("电影风格"), QStringLiteral("欧美风格"), QStringLiteral("怀旧风格"),
    QStringLiteral("麦色风格"), QStringLiteral("清新风格"), QStringLiteral("时尚风格"), QStringLiteral("复古风格"),
    QStringLiteral("潮牌色调"), QStringLiteral("梦幻色调"), QStringLiteral("创意色调"), QStringLiteral("艺术色调"),
    // 3 黑白影调
    QStringLiteral("通透影调"), QStringLiteral("优化暗部"), QStringLiteral("优化高光"), QStringLiteral("棕灰影调"),
    QStringLiteral("经典褐色"), QStringLiteral("灰褐风格"), QStringLiteral("土黄色调"), QStringLiteral("灰青风格"),
    QStringLiteral("墨兰风格"), QStringLiteral("蓝调风景"), QStringLiteral("暗蓝色调"), QStringLiteral("怀旧风格"),
    // 4 航拍风光
    QStringLiteral("蓝调风格"), QStringLiteral("青调风格"), QStringLiteral("暖红风格"), QStringLiteral("冷暖风格"),
    QStringLiteral("鲜艳色彩"), QStringLiteral("降低饱和"), QStringLiteral("增强蓝色"), QStringLiteral("减少蓝色"),
    QStringLiteral("增强绿色"), QStringLiteral("减少绿色"), QStringLiteral("增强红黄"), QStringLiteral("减少红黄"),
    // 5 动物鸟类
    QStringLiteral("蓝调风格"), QStringLiteral("青调风格"), QStringLiteral("暖调风格"), QStringLiteral("自然饱和"),
    QStringLiteral("鲜艳色彩"), QStringLiteral("降低饱和"), QStringLiteral("增强蓝色"), QStringLiteral("减少蓝色"),
    QStringLiteral("增强绿色"), QStringLiteral("减少绿色"), QStringLiteral("增强红黄"), QStringLiteral("减少红黄"),
};

// Captions of the first look group: 4 per category, index = category × 4 +
// button.
inline const QString lutTopNames[] = {
    QStringLiteral("增加曝光"), QStringLiteral("降低亮度"), QStringLiteral("增加对比"), QStringLiteral("降低反差"),
    QStringLiteral("增加曝光"), QStringLiteral("降低亮度"), QStringLiteral("高调淡彩"), QStringLiteral("低调淡彩"),
    QStringLiteral("增加曝光"), QStringLiteral("降低亮度"), QStringLiteral("高调淡彩"), QStringLiteral("低调淡彩"),
    QStringLiteral("增加曝光"), QStringLiteral("降低亮度"), QStringLiteral("灰调风格"), QStringLiteral("低调风格"),
    QStringLiteral("增加曝光"), QStringLiteral("降低亮度"), QStringLiteral("高调淡彩"), QStringLiteral("低调淡彩"),
    QStringLiteral("增加曝光"), QStringLiteral("降低亮度"), QStringLiteral("高调淡彩"), QStringLiteral("低调淡彩"),
};

// Captions of the second look group: 4 per category, index = category × 4 +
// button.
inline const QString lutMidNames[] = {
    QStringLiteral("去除灰雾"), QStringLiteral("低调风格"), QStringLiteral("高调风格"), QStringLiteral("灰调风格"),
    QStringLiteral("增加对比"), QStringLiteral("降低反差"), QStringLiteral("暗部提亮"), QStringLiteral("高光降低"),
    QStringLiteral("增加对比"), QStringLiteral("降低反差"), QStringLiteral("暗部提亮"), QStringLiteral("高光降低"),
    QStringLiteral("增加对比"), QStringLiteral("降低反差"), QStringLiteral("暗部提亮"), QStringLiteral("高光降低"),
    QStringLiteral("增加对比"), QStringLiteral("降低反差"), QStringLiteral("暗部提亮"), QStringLiteral("高光降低"),
    QStringLiteral("增加对比"), QStringLiteral("降低反差"), QStringLiteral("暗部提亮"), QStringLiteral("高光降低"),
};

// Category names shown in the category combo box, index = category.
inline const QString lutCategoryNames[] = {
    QStringLiteral("自然景观"), QStringLiteral("纪实人文"), QStringLiteral("写真人像"),
    QStringLiteral("黑白影调"), QStringLiteral("航拍风光"), QStringLiteral("动物鸟类"),
};

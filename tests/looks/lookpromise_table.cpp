#include "lookpromise_table.h"

namespace {

using P = Promise;

// Looks 0-7 of categories 1, 2, 4 and 5 share their captions.
void addSharedTonalLooks(std::vector<PromiseRow> &rows, int c)
{
    const std::vector<std::pair<int, Promise>> shared = {
        {0, P::Brighter},      {0, P::NeutralGreys},  {1, P::Darker},           {1, P::NeutralGreys},
        {2, P::Brighter},      {2, P::LessSaturated}, {3, P::Darker},           {3, P::LessSaturated},
        {4, P::MoreContrast},  {4, P::NeutralGreys},  {5, P::LessContrast},     {5, P::NeutralGreys},
        {6, P::LiftsShadows},  {6, P::NeutralGreys},  {7, P::LowersHighlights}, {7, P::NeutralGreys},
    };
    for (const auto &s : shared)
        rows.push_back({c, s.first, s.second});
}

std::vector<PromiseRow> build()
{
    std::vector<PromiseRow> rows = {
        // 0 自然景观
        {0, 0, P::Brighter},       {0, 0, P::NeutralGreys},   {0, 0, P::KeepsVividColours},  // 增加曝光
        {0, 1, P::Darker},         {0, 1, P::NeutralGreys},   // 降低亮度
        {0, 2, P::MoreContrast},   {0, 2, P::NeutralGreys},   {0, 2, P::KeepsVividColours},  // 增加对比
        {0, 3, P::LessContrast},   {0, 3, P::NeutralGreys},   // 降低反差
        {0, 4, P::MoreContrast},   {0, 4, P::MoreSaturated},  {0, 4, P::DeeperShadows},  // 去除灰雾
        {0, 4, P::KeepsVividColours},
        {0, 5, P::Darker},         {0, 5, P::MoreContrast},   // 低调风格
        {0, 6, P::Brighter},       {0, 6, P::LessContrast},   // 高调风格
        {0, 7, P::LessSaturated},  {0, 7, P::LessContrast},   {0, 7, P::FadedBlacks},    // 灰调风格
        {0, 8, P::MoreSaturated},  {0, 8, P::KeepsVividColours},  // 鲜艳色彩
        {0, 9, P::LessSaturated},                             // 降低饱和
        {0, 10, P::Cooler},                                   // 冷调风格
        {0, 11, P::Warmer},                                   // 暖调风格
        {0, 12, P::CoolShadowsWarmHighlights},                // 冷暖对比
        {0, 13, P::CoolShadowsWarmHighlights}, {0, 13, P::TealShadows},  // 青橙风格
        {0, 14, P::MoreRedYellow},                            // 增强红黄
        {0, 15, P::LessRedYellow},                            // 减少红黄
        {0, 16, P::MoreBlue},                                 // 增强蓝色
        {0, 17, P::LessBlue},                                 // 减少蓝色
        {0, 18, P::MoreGreen},                                // 加强绿色
        {0, 19, P::LessGreen},                                // 减少绿色

        // 1 纪实人文
        {1, 8, P::Warmer},                                    // 雅黄风格
        {1, 9, P::MoreContrast},   {1, 9, P::MoreSaturated},  {1, 9, P::KeepsVividColours},  // 鲜明风格
        {1, 10, P::CoolShadowsWarmHighlights}, {1, 10, P::FadedBlacks},  // 电影风格
        {1, 11, P::MoreSaturated}, {1, 11, P::Darker},        {1, 11, P::KeepsVividColours}, // 浓郁风格
        {1, 12, P::Cooler},        {1, 12, P::LessSaturated}, // 墨兰风格
        {1, 13, P::Cooler},                                   // 蓝调风格
        {1, 14, P::Cooler},        {1, 14, P::LessSaturated}, {1, 14, P::TealShadows},  // 墨青风格
        {1, 15, P::MoreContrast},  {1, 15, P::Warmer},        // 经典风格
        {1, 16, P::Warmer},        {1, 16, P::LessSaturated}, {1, 16, P::FadedBlacks},  // 怀旧风格
        {1, 17, P::FadedBlacks},   {1, 17, P::LessSaturated}, {1, 17, P::LessContrast}, // 褪色风格
        {1, 18, P::FadedBlacks},   {1, 18, P::Warmer},        // 胶片风格
        {1, 19, P::Brighter},      {1, 19, P::MoreSaturated}, {1, 19, P::KeepsVividColours}, // 明丽风格

        // 2 写真人像
        {2, 8, P::FadedBlacks},    {2, 8, P::Warmer},         // 经典胶片
        {2, 9, P::CoolShadowsWarmHighlights},                 // 电影风格
        {2, 10, P::FadedBlacks},   {2, 10, P::CoolShadowsWarmHighlights},  // 欧美风格
        {2, 11, P::Warmer},        {2, 11, P::LessSaturated}, {2, 11, P::FadedBlacks},  // 怀旧风格
        {2, 12, P::Warmer},        {2, 12, P::Darker},        // 麦色风格
        {2, 13, P::Brighter},      {2, 13, P::Cooler},        {2, 13, P::LessContrast}, // 清新风格
        {2, 14, P::MoreContrast},  {2, 14, P::LessSaturated}, {2, 14, P::Cooler},       // 时尚风格
        {2, 15, P::FadedBlacks},   {2, 15, P::Warmer},        {2, 15, P::LessSaturated}, // 复古风格
        {2, 16, P::CoolShadowsWarmHighlights}, {2, 16, P::MoreContrast},  // 潮牌色调
        {2, 17, P::Brighter},      {2, 17, P::LessContrast},  // 梦幻色调
        {2, 18, P::TurnsHues},                                // 创意色调
        {2, 19, P::LessSaturated}, {2, 19, P::FadedBlacks},   // 艺术色调

        // 3 黑白影调: every look monochrome
        {3, 0, P::Brighter},       {3, 0, P::Untoned},        // 增加曝光
        {3, 1, P::Darker},         {3, 1, P::Untoned},        // 降低亮度
        {3, 2, P::LessContrast},   {3, 2, P::FadedBlacks},    {3, 2, P::Untoned},       // 灰调风格
        {3, 3, P::Darker},         {3, 3, P::Untoned},        // 低调风格
        {3, 4, P::MoreContrast},   {3, 4, P::Untoned},        // 增加对比
        {3, 5, P::LessContrast},   {3, 5, P::Untoned},        // 降低反差
        {3, 6, P::LiftsShadows},   {3, 6, P::Untoned},        // 暗部提亮
        {3, 7, P::LowersHighlights}, {3, 7, P::Untoned},      // 高光降低
        {3, 8, P::MoreContrast},   {3, 8, P::Untoned},        // 通透影调
        {3, 9, P::LiftsShadows},   {3, 9, P::Untoned},        // 优化暗部
        {3, 10, P::LowersHighlights}, {3, 10, P::Untoned},    // 优化高光
        {3, 11, P::Toned},         {3, 11, P::WarmTone},      // 棕灰影调
        {3, 12, P::Toned},         {3, 12, P::WarmTone},      // 经典褐色
        {3, 13, P::Toned},         {3, 13, P::WarmTone},      {3, 13, P::LessContrast}, // 灰褐风格
        {3, 14, P::Toned},         {3, 14, P::WarmTone},      // 土黄色调
        {3, 15, P::Toned},         {3, 15, P::CoolTone},      // 灰青风格
        {3, 16, P::Toned},         {3, 16, P::CoolTone},      // 墨兰风格
        {3, 17, P::Toned},         {3, 17, P::CoolTone},      // 蓝调风景
        {3, 18, P::Toned},         {3, 18, P::CoolTone},      {3, 18, P::Darker},       // 暗蓝色调
        {3, 19, P::Toned},         {3, 19, P::WarmTone},      {3, 19, P::FadedBlacks},  // 怀旧风格

        // 4 航拍风光
        {4, 8, P::Cooler},                                    // 蓝调风格
        {4, 9, P::Cooler},         {4, 9, P::TealShadows},    // 青调风格
        {4, 10, P::Warmer},                                   // 暖红风格
        {4, 11, P::CoolShadowsWarmHighlights},                // 冷暖风格
        {4, 12, P::MoreSaturated}, {4, 12, P::KeepsVividColours}, // 鲜艳色彩
        {4, 13, P::LessSaturated},                            // 降低饱和
        {4, 14, P::MoreBlue},                                 // 增强蓝色
        {4, 15, P::LessBlue},                                 // 减少蓝色
        {4, 16, P::MoreGreen},                                // 增强绿色
        {4, 17, P::LessGreen},                                // 减少绿色
        {4, 18, P::MoreRedYellow},                            // 增强红黄
        {4, 19, P::LessRedYellow},                            // 减少红黄

        // 5 动物鸟类
        {5, 8, P::Cooler},                                    // 蓝调风格
        {5, 9, P::Cooler},         {5, 9, P::TealShadows},    // 青调风格
        {5, 10, P::Warmer},                                   // 暖调风格
        {5, 11, P::MoreSaturated}, {5, 11, P::MutedGainMost}, {5, 11, P::KeepsVividColours}, // 自然饱和
        {5, 12, P::MoreSaturated}, {5, 12, P::KeepsVividColours}, // 鲜艳色彩
        {5, 13, P::LessSaturated},                            // 降低饱和
        {5, 14, P::MoreBlue},                                 // 增强蓝色
        {5, 15, P::LessBlue},                                 // 减少蓝色
        {5, 16, P::MoreGreen},                                // 增强绿色
        {5, 17, P::LessGreen},                                // 减少绿色
        {5, 18, P::MoreRedYellow},                            // 增强红黄
        {5, 19, P::LessRedYellow},                            // 减少红黄
    };
    for (int c : {1, 2, 4, 5})
        addSharedTonalLooks(rows, c);
    // Brightening and steepening keep vivid colours vivid; portraits are
    // left out, as their highlight headroom keeps every channel below full.
    for (int c : {1, 4, 5}) {
        rows.push_back({c, 0, P::KeepsVividColours});
        rows.push_back({c, 4, P::KeepsVividColours});
    }
    return rows;
}

}  // namespace

const std::vector<PromiseRow> &promiseTable()
{
    static const std::vector<PromiseRow> rows = build();
    return rows;
}

#include "lookpromise_table.h"

namespace {

using P = Promise;

// Looks 0-7 of categories 1, 2, 4 and 5 share their captions. The amount
// (0: the promise's least figure) is what the caption is worth: about 70 %
// of what the look does, so a look turned down to two thirds misses it.
void addSharedTonalLooks(std::vector<PromiseRow> &rows, int c)
{
    const struct {
        int look;
        Promise promise;
        double amount;
    } shared[] = {
        {0, P::Brighter, 0},       {0, P::NeutralGreys, 0},   // 增加曝光
        {1, P::Darker, 0},         {1, P::NeutralGreys, 0},   // 降低亮度
        {2, P::Brighter, 4},       {2, P::LessSaturated, 9},  // 高调淡彩
        {3, P::Darker, 3.3},       {3, P::LessSaturated, 11}, // 低调淡彩
        {4, P::MoreContrast, 2.7}, {4, P::NeutralGreys, 0},   // 增加对比
        {5, P::LessContrast, 2.5}, {5, P::NeutralGreys, 0},   // 降低反差
        {6, P::LiftsShadows, 9},   {6, P::NeutralGreys, 0},   // 暗部提亮
        {7, P::LowersHighlights, 7}, {7, P::NeutralGreys, 0}, // 高光降低
    };
    for (const auto &s : shared)
        rows.push_back({c, s.look, s.promise, s.amount});
}

std::vector<PromiseRow> build()
{
    std::vector<PromiseRow> rows = {
        // 0 自然景观
        {0, 0, P::Brighter, 3}, {0, 0, P::NeutralGreys}, {0, 0, P::KeepsVividColours},          // 增加曝光
        {0, 1, P::Darker, 3}, {0, 1, P::NeutralGreys},                                          // 降低亮度
        {0, 2, P::MoreContrast, 3}, {0, 2, P::NeutralGreys}, {0, 2, P::KeepsVividColours},      // 增加对比
        {0, 3, P::LessContrast, 4.5}, {0, 3, P::NeutralGreys},                                  // 降低反差
        {0, 4, P::MoreContrast, 2.2}, {0, 4, P::MoreSaturated}, {0, 4, P::DeeperShadows, 5},    // 去除灰雾
        {0, 4, P::KeepsVividColours},
        {0, 5, P::Darker, 3.5}, {0, 5, P::MoreContrast, 2.5},                                   // 低调风格
        {0, 6, P::Brighter, 5.5}, {0, 6, P::LessContrast, 3.5},                                 // 高调风格
        {0, 7, P::LessSaturated, 18}, {0, 7, P::LessContrast, 3}, {0, 7, P::FadedBlacks, 8},    // 灰调风格
        {0, 8, P::MoreSaturated, 6}, {0, 8, P::KeepsVividColours},                              // 鲜艳色彩
        {0, 9, P::LessSaturated, 15},                                                           // 降低饱和
        {0, 10, P::Cooler, 0.04},                                                               // 冷调风格
        {0, 11, P::Warmer, 0.03},                                                               // 暖调风格
        {0, 12, P::CoolShadowsWarmHighlights, 15},                                              // 冷暖对比
        {0, 13, P::CoolShadowsWarmHighlights, 15}, {0, 13, P::TealShadows, 15},                 // 青橙风格
        {0, 14, P::MoreRedYellow, 7},                                                           // 增强红黄
        {0, 15, P::LessRedYellow, 24},                                                          // 减少红黄
        {0, 16, P::MoreBlue, 3.4},                                                              // 增强蓝色
        {0, 17, P::LessBlue, 22},                                                               // 减少蓝色
        {0, 18, P::MoreGreen, 8},                                                               // 加强绿色
        {0, 19, P::LessGreen, 21},                                                              // 减少绿色

        // 1 纪实人文
        {1, 8, P::Warmer, 0.11},                                                                // 雅黄风格
        {1, 9, P::MoreContrast, 1.8}, {1, 9, P::MoreSaturated, 4.2}, {1, 9, P::KeepsVividColours},  // 鲜明风格
        {1, 10, P::CoolShadowsWarmHighlights, 10}, {1, 10, P::FadedBlacks},                     // 电影风格
        {1, 11, P::MoreSaturated, 3.5}, {1, 11, P::Darker}, {1, 11, P::KeepsVividColours},      // 浓郁风格
        {1, 12, P::Cooler, 0.1}, {1, 12, P::LessSaturated, 10},                                 // 墨兰风格
        {1, 13, P::Cooler, 0.15},                                                               // 蓝调风格
        {1, 14, P::Cooler, 0.12}, {1, 14, P::LessSaturated, 12}, {1, 14, P::TealShadows, 27},   // 墨青风格
        {1, 15, P::MoreContrast}, {1, 15, P::Warmer},                                           // 经典风格
        {1, 16, P::Warmer, 0.047}, {1, 16, P::LessSaturated, 10}, {1, 16, P::FadedBlacks, 10},  // 怀旧风格
        {1, 17, P::FadedBlacks, 22}, {1, 17, P::LessSaturated, 10}, {1, 17, P::LessContrast, 3.4},  // 褪色风格
        {1, 18, P::FadedBlacks, 14}, {1, 18, P::Warmer, 0.06},                                  // 胶片风格
        {1, 19, P::Brighter}, {1, 19, P::MoreSaturated, 4}, {1, 19, P::KeepsVividColours},      // 明丽风格

        // 2 写真人像
        {2, 8, P::FadedBlacks, 14}, {2, 8, P::Warmer, 0.038},                                   // 经典胶片
        {2, 9, P::CoolShadowsWarmHighlights, 12},                                               // 电影风格
        {2, 10, P::FadedBlacks, 8}, {2, 10, P::CoolShadowsWarmHighlights},                      // 欧美风格
        {2, 11, P::Warmer, 0.07}, {2, 11, P::LessSaturated, 9}, {2, 11, P::FadedBlacks, 9},     // 怀旧风格
        {2, 12, P::Warmer, 0.045}, {2, 12, P::Darker},                                          // 麦色风格
        {2, 13, P::Brighter}, {2, 13, P::Cooler, 0.038}, {2, 13, P::LessContrast},              // 清新风格
        {2, 14, P::MoreContrast, 1.6}, {2, 14, P::LessSaturated, 10}, {2, 14, P::Cooler, 0.037},  // 时尚风格
        {2, 15, P::FadedBlacks, 24}, {2, 15, P::Warmer, 0.076}, {2, 15, P::LessSaturated, 8},   // 复古风格
        {2, 16, P::CoolShadowsWarmHighlights, 14}, {2, 16, P::MoreContrast},                    // 潮牌色调
        {2, 17, P::Brighter, 4}, {2, 17, P::LessContrast, 3.9},                                 // 梦幻色调
        {2, 18, P::TurnsHues, 11},                                                              // 创意色调
        {2, 19, P::LessSaturated, 14}, {2, 19, P::FadedBlacks, 7},                              // 艺术色调

        // 3 黑白影调: every look monochrome
        {3, 0, P::Brighter, 2.8}, {3, 0, P::Untoned},                                           // 增加曝光
        {3, 1, P::Darker, 2.8}, {3, 1, P::Untoned},                                             // 降低亮度
        {3, 2, P::LessContrast, 5}, {3, 2, P::FadedBlacks, 23}, {3, 2, P::Untoned},             // 灰调风格
        {3, 3, P::Darker, 5}, {3, 3, P::Untoned},                                               // 低调风格
        {3, 4, P::MoreContrast, 3.6}, {3, 4, P::Untoned},                                       // 增加对比
        {3, 5, P::LessContrast, 3.2}, {3, 5, P::Untoned},                                       // 降低反差
        {3, 6, P::LiftsShadows, 9}, {3, 6, P::Untoned},                                         // 暗部提亮
        {3, 7, P::LowersHighlights, 7}, {3, 7, P::Untoned},                                     // 高光降低
        {3, 8, P::MoreContrast, 3.2}, {3, 8, P::Untoned},                                       // 通透影调
        {3, 9, P::LiftsShadows}, {3, 9, P::Untoned},                                            // 优化暗部
        {3, 10, P::LowersHighlights, 2.8}, {3, 10, P::Untoned},                                 // 优化高光
        {3, 11, P::Toned}, {3, 11, P::WarmTone, 18},                                            // 棕灰影调
        {3, 12, P::Toned}, {3, 12, P::WarmTone, 44},                                            // 经典褐色
        {3, 13, P::Toned}, {3, 13, P::WarmTone, 13}, {3, 13, P::LessContrast, 2.3},             // 灰褐风格
        {3, 14, P::Toned}, {3, 14, P::WarmTone, 40},                                            // 土黄色调
        {3, 15, P::Toned}, {3, 15, P::CoolTone, 21},                                            // 灰青风格
        {3, 16, P::Toned}, {3, 16, P::CoolTone, 22},                                            // 墨兰风格
        {3, 17, P::Toned}, {3, 17, P::CoolTone, 38},                                            // 蓝调风景
        {3, 18, P::Toned}, {3, 18, P::CoolTone, 31}, {3, 18, P::Darker, 6},                     // 暗蓝色调
        {3, 19, P::Toned}, {3, 19, P::WarmTone, 25}, {3, 19, P::FadedBlacks, 14},               // 怀旧风格

        // 4 航拍风光
        {4, 8, P::Cooler, 0.12},                                                                // 蓝调风格
        {4, 9, P::Cooler, 0.13}, {4, 9, P::TealShadows, 5},                                     // 青调风格
        {4, 10, P::Warmer, 0.12},                                                               // 暖红风格
        {4, 11, P::CoolShadowsWarmHighlights, 21},                                              // 冷暖风格
        {4, 12, P::MoreSaturated, 6}, {4, 12, P::KeepsVividColours},                            // 鲜艳色彩
        {4, 13, P::LessSaturated, 15},                                                          // 降低饱和
        {4, 14, P::MoreBlue, 3.4},                                                              // 增强蓝色
        {4, 15, P::LessBlue, 22},                                                               // 减少蓝色
        {4, 16, P::MoreGreen, 8},                                                               // 增强绿色
        {4, 17, P::LessGreen, 21},                                                              // 减少绿色
        {4, 18, P::MoreRedYellow, 7},                                                           // 增强红黄
        {4, 19, P::LessRedYellow, 24},                                                          // 减少红黄

        // 5 动物鸟类
        {5, 8, P::Cooler, 0.11},                                                                // 蓝调风格
        {5, 9, P::Cooler, 0.12}, {5, 9, P::TealShadows, 15},                                    // 青调风格
        {5, 10, P::Warmer, 0.03},                                                               // 暖调风格
        {5, 11, P::MoreSaturated, 3.2}, {5, 11, P::MutedGainMost, 0.2}, {5, 11, P::KeepsVividColours},  // 自然饱和
        {5, 12, P::MoreSaturated, 5.5}, {5, 12, P::KeepsVividColours},                          // 鲜艳色彩
        {5, 13, P::LessSaturated, 15},                                                          // 降低饱和
        {5, 14, P::MoreBlue, 3.4},                                                              // 增强蓝色
        {5, 15, P::LessBlue, 22},                                                               // 减少蓝色
        {5, 16, P::MoreGreen, 8},                                                               // 增强绿色
        {5, 17, P::LessGreen, 21},                                                              // 减少绿色
        {5, 18, P::MoreRedYellow, 7},                                                           // 增强红黄
        {5, 19, P::LessRedYellow, 24},                                                          // 减少红黄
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

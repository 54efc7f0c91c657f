// The icons of the cosmetic items and of the shop's tabs, drawn by code with the icon rasteriser
// from each item's look (the colours and shape of the skin, haircut or accessory it puts on the
// character), made once per item and kept in the shared texture store.
//
// Items are known by their `contentToLoad` id; an id without a drawing gets a neutral
// question-mark badge so that new catalogue entries still show something. Main thread only.
#pragma once

#include "config/unlockable_content_types.h"
#include "platform/canvas/image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tolvek {

struct UnlockableContent;

// The item's icon (made on first use).
const engine::ui::Sprite& ShopItemIconSprite(const UnlockableContent& content);
// The icon of a category's tab.
const engine::ui::Sprite& ShopTabIconSprite(UnlockableContentType type);
// Makes the icons of every item in `items` now (the shop does it when it is built).
void PrepareShopItemIcons(const std::vector<const UnlockableContent*>& items);
// RGBA pixels (rows bottom to top) of an item's icon; for tests.
std::vector<uint8_t> RasterizeShopItemIcon(UnlockableContentType type, const std::string& id, int size);
// True when the id has a drawing of its own.
bool HasShopItemDrawing(UnlockableContentType type, const std::string& id);

}  // namespace Tolvek

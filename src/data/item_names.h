#pragma once

#include <array>
#include <string_view>

namespace trov {

// Switch k of a player's Inventory is item k (from 1).
inline constexpr std::array<std::string_view, 20> ItemNames = {
    "Hunting Knife", "Small Dagger",   "Magic Sword", "Wooden Club",  "Long Spear",
    "Metal Shield",  "Leather Armor",  "Red Flare",   "Magic Charm",  "Wild Horse",
    "Old Shovel",    "Brass Key",      "Lit Torch",   "Bag of Water", "Ration of Food",
    "Gold Nugget",   "Pearl Necklace", "Bag of Gems", "Diamond Ring", "Gold Coins",
};

}  // namespace trov

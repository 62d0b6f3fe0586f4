#pragma once
// The background tune's 26 sections in playing order, each written out here
// (the repeats too) so that a test compares the program with the tune as it
// is meant to be, not with the program's own table.

#include <array>
#include <string_view>

namespace trov::test {

inline constexpr std::array<std::string_view, 26> kTuneAsWritten = {
    "t255msO2L8DDL4DL8DDL4DL8DDL4GAB",         // 1
    "O2 L8DDL4DL8DDL4GL8GBL4AF+D",             // 2
    "t255msO2L8DDL4DL8DDL4DL8DDL4GAB",         // 3
    "o2l8gbo3d2p8l8co2bal4gbg",                // 4
    "t255msO2L8DDL4DL8DDL4DL8DDL4GAB",         // 5
    "O2 L8DDL4DL8DDL4GL8GBL4AF+D",             // 6
    "t255msO2L8DDL4DL8DDL4DL8DDL4GAB",         // 7
    "o2l8gbo3d2p8l8co2bal4gbg",                // 8
    "o2l16dd+ef+l2gl4bp8l8agf+ged",            // 9
    "o2l8ef+gco1bo2l16def+go1l8bal16bo2cc+d",  // 10
    "O1L4AGA",                                 // 11
    "o2l16dd+ef+l2gl4bp8l8agf+ged",            // 12
    "o2l8ef+gco1bo2l16def+go1l8bal16bo2cc+d",  // 13
    "O2L16 DD-DEF+DEF+L8GL16GGL8G",            // 14
    "P8 l8o2bo1bo2f+o1f+o2go1go2ao1a",         // 15
    "l8o2bo1bo2f+o1f+o2go1go2ao1a",            // 16
    "o2l2b-p8l16b-ge-o1b-o2e-g",               // 17
    "o2l2bp8l16bcdo1bo2dg",                    // 18
    "o2l2bp8l16bg+eo1bo2eg+",                  // 19
    "o3l2c+p8l16c+o2a+f+c+f+a+",               // 20
    "o3l8dd-co2bagf+e",                        // 21
    "o2l16dd-dedd-dedd-def+def+",              // 22
    "o2l4gp8l16ggl32ggggggggl16gggg",          // 23
    "l8gdgbgdgb",                              // 24
    "l4gp8l16ggl32gggggggggggggggg",           // 25
    "l1go1MLl1gL1G",                           // 26
};

}  // namespace trov::test

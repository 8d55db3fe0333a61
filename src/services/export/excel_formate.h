#pragma once

// Number formats shared by the list workbook, the remuneration template and their tests, so that a
// sum of money or a date looks the same in every workbook the program writes.
namespace ExcelFormate {

// Two decimals, thousands separator, the euro sign after the number in German notation, negative
// amounts in red with a minus sign.
inline constexpr const char *kEuro = "#,##0.00 [$\xE2\x82\xAC-407];[RED]-#,##0.00 [$\xE2\x82\xAC-407]";
inline constexpr const char *kDatum = "dd.mm.yyyy";
inline constexpr const char *kStunden = "0.00";
inline constexpr const char *kGanzzahl = "0";
inline constexpr const char *kEineStelle = "0.0";
inline constexpr const char *kText = "@";

}  // namespace ExcelFormate

/*
 * Builds the key-kind tables of inclusion records and bubble-volume readings. Each table is a
 * function-local static built on first use and returned by reference, so every caller shares the
 * one table.
 */
#include "records/InclusionRecordKeys.h"

namespace quorvel {

const RecordKinds& inclusionKeyKinds()
{
    using enum ValueKind;
    // homog and type0 are texts limited to the values listed with them. name, type1 and comment
    // may be any text, and volumes must be a list.
    static const RecordKinds kinds{{inclusionkey::name, text},
                                   {inclusionkey::Th, number},
                                   {inclusionkey::Fv, number},
                                   {inclusionkey::Tv, number},
                                   {inclusionkey::homog, text, {homogvalue::liquid, homogvalue::gas}},
                                   {inclusionkey::CO2, number},
                                   {inclusionkey::N2, number},
                                   {inclusionkey::H2S, number},
                                   {inclusionkey::type0, text, {type0value::oil, type0value::gas, type0value::aqueous}},
                                   {inclusionkey::type1, text},
                                   {inclusionkey::comment, text},
                                   {inclusionkey::volumes, list}};
    return kinds;
}

const RecordKinds& volumeKeyKinds()
{
    using enum ValueKind;
    // code must be a whole number, while Tvol and Fvol may be any number.
    static const RecordKinds kinds{
        {volumekey::Tvol, number}, {volumekey::Fvol, number}, {volumekey::code, wholeNumber}};
    return kinds;
}

}  // namespace quorvel

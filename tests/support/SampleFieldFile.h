#pragma once
// The 3 x 2 field "sample" in its saved form: hit rows 1 1 0 and 1 1 1, two images, one
// priority-layer group with one stamp of the second image, as the field editor saves it. The
// text-tree tests and the field tests both read and write it byte for byte.
namespace TestSupport {

inline constexpr const char* SAMPLE_FIELD_FILE =
    "local savedata={\n"
    "\tname=sample,\n"
    "\tversion=1.0,\n"
    "\tHitData={\n"
    "\t\t\"1\",\n\t\t\"1\",\n\t\t\"0\",\n\t\t\"1\",\n\t\t\"1\",\n\t\t\"1\",\n"
    "\t},\n"
    "\tLoadImageData={\n"
    "\t\t\"image\\bg006.png\",\n"
    "\t\t\"image\\stage.png\",\n"
    "\t},\n"
    "\tStampGroupData_00000={\n"
    "\t\tpriority=80,\n"
    "\t\ttype=1,\n"
    "\t\tDispData_00000={\n"
    "\t\t\tcolor=4294967295,\n"
    "\t\t\tcolorIndex=0,\n"
    "\t\t\timageIndex=1,\n"
    "\t\t\tpriority=0,\n"
    "\t\t\trot=0,\n"
    "\t\t\tscale=268435456,\n"
    "\t\t\tdst={\n"
    "\t\t\t\tx=48,\n"
    "\t\t\t\ty=80,\n"
    "\t\t\t},\n"
    "\t\t\tparts={\n"
    "\t\t\t\th=32,\n"
    "\t\t\t\tw=32,\n"
    "\t\t\t\tx=0,\n"
    "\t\t\t\ty=0,\n"
    "\t\t\t},\n"
    "\t\t},\n"
    "\t},\n"
    "\tsize={\n"
    "\t\tx=3,\n"
    "\t\ty=2,\n"
    "\t},\n"
    "}\n";

}  // namespace TestSupport

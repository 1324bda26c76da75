# The version values of the family's executables: set here and nowhere else.
# vek_version_note(<target> <description>) writes them into the note section
# ".note.vek.version" of the executable (owner "VEK", one "Name=Value" a line),
# where LitInfoVersion reads them without running the program.
set(VEK_FILE_VERSION "1.1.0.0")
set(VEK_PRODUCT_VERSION "1.1.0.0")
set(VEK_PRODUCT_NAME "Vek")
set(VEK_COMPANY_NAME "Dranvel")
set(VEK_LEGAL_COPYRIGHT "Dranvel")

function(vek_version_note target description)
  set(values
    "CompanyName=${VEK_COMPANY_NAME}"
    "FileDescription=${description}"
    "FileVersion=${VEK_FILE_VERSION}"
    "InternalName=${target}"
    "LegalCopyright=${VEK_LEGAL_COPYRIGHT}"
    "OriginalFilename=${target}"
    "ProductName=${VEK_PRODUCT_NAME}"
    "ProductVersion=${VEK_PRODUCT_VERSION}")
  set(text "")
  foreach(value IN LISTS values)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(APPEND text "${value}\\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.c)
  file(CONFIGURE OUTPUT ${source} CONTENT [=[
/* Written by cmake/VekVersion.cmake: the version values of @target@. */
#include <stdint.h>

#define VEK_VERSION_TEXT "@text@"

struct vek_version_note
{
    uint32_t namesz, descsz, type;
    char name[4];
    char desc[(sizeof(VEK_VERSION_TEXT) + 3) & ~3u];
};

__attribute__((used, aligned(4), section(".note.vek.version")))
static const struct vek_version_note vek_version_note = {4, sizeof(VEK_VERSION_TEXT), 1, "VEK", VEK_VERSION_TEXT};
]=] @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()

# Makes one man page from a Markdown page of docs/ with go-md2man (cmake/QuillmereManPages.cmake
# runs it for each page that has a title line):
#   cmake -DPAGE=docs/x.md -DOUT=man/x.1 -DGO_MD2MAN=... -DVERSION=1.1 -DCHANGELOG=CHANGELOG.md
#         -P make_man_page.cmake
# What the Markdown says for GitHub is turned into what a man page says:
# - the title line's empty date and source "quillmere" become the date of this version's entry
#   in CHANGELOG.md (none when it has no entry) and "quillmere VERSION": taken from the
#   sources, never the build's clock, so that two builds of one version make the same bytes;
# - a link to another man page, [quillmere.cfg(5)](quillmere.cfg.md) (its text a name and a
#   section), is its text alone, as man pages name each other; a link to a page that is no man page, [the workflow](workflow.md),
#   keeps its text and says where the page is (docs/workflow.md): go-md2man would otherwise
#   write the link's target after it, x(1) <x.md>;
# - level-2 headings become subsections (.SS): go-md2man makes both # and ## a section (.SH).
# go-md2man's warnings (a construct it cannot render) stop the build: the page would lose text.

foreach(setting PAGE OUT GO_MD2MAN VERSION CHANGELOG)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "make_man_page.cmake: -D${setting}=... is missing")
  endif()
endforeach()

file(READ ${PAGE} text)

set(date "")
file(READ ${CHANGELOG} changelog)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(changelog MATCHES "\n## ${version_pattern} \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)")
  set(date ${CMAKE_MATCH_1})
endif()
string(REGEX REPLACE "^% ([^ ]+) ([1-9][a-z]*) \"\" \"quillmere\" \"" "% \\1 \\2 \"${date}\" \"quillmere ${VERSION}\" \""
       text "${text}")

string(REGEX REPLACE "\\[([^]\n]*\\([1-9][a-z]*\\))\\]\\([A-Za-z0-9._/-]+\\.md(#[^)\n]*)?\\)" "\\1" text "${text}")
string(REGEX REPLACE "\\[([^]\n]*)\\]\\(\\.\\./([A-Za-z0-9._/-]+\\.md)(#[^)\n]*)?\\)" "\\1 (\\2)" text "${text}")
string(REGEX REPLACE "\\[([^]\n]*)\\]\\(([A-Za-z0-9._/-]+\\.md)(#[^)\n]*)?\\)" "\\1 (docs/\\2)" text "${text}")

string(REPLACE "\n## " "\n### " text "${text}")

file(WRITE ${OUT}.in.md "${text}")
execute_process(COMMAND ${GO_MD2MAN} -in ${OUT}.in.md -out ${OUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "go-md2man on ${PAGE} (status ${status}): ${said}")
endif()

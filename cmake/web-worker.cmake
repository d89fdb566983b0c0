# Writes the page's service worker (PAGE/sw.js) from its template
# (TEMPLATE): the files it keeps, each as the page asks for it, and a
# version that changes with any of them. Run by the build (cmake -P) once
# every file of the page is in PAGE.
set(files "./")
set(hashes "")
foreach(file ${FILES})
  file(SHA256 "${PAGE}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  # The index is kept as the folder's address, "./".
  if(NOT file STREQUAL "index.html")
    list(APPEND files "${file}")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 SQUEEZE_PAGE_VERSION)
list(TRANSFORM files REPLACE "(.+)" "'\\1'")
list(JOIN files ", " SQUEEZE_PAGE_FILES)
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)

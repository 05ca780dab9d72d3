# Joins the script files named in LIST (one path a line) into OUTPUT, in their order, with a line end after each,
# so a file that ends without one cannot run into the next.
file(STRINGS ${LIST} files)
file(WRITE ${OUTPUT}.part "")
foreach(path IN LISTS files)
  file(READ ${path} content)
  file(APPEND ${OUTPUT}.part "${content}\n")
endforeach()
file(RENAME ${OUTPUT}.part ${OUTPUT})

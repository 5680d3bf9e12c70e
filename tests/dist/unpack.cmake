# cmake -DZIP=... -DDESTINATION=... -P unpack.cmake: the zip's files in an empty folder, as a user
# who unpacks the download gets them.
file(REMOVE_RECURSE ${DESTINATION})
file(MAKE_DIRECTORY ${DESTINATION})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${DESTINATION})

# Re-bakes a scene of the content and fails unless the result matches the template the content
# holds byte for byte (the content's baked graph is out of date otherwise).
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${BAKE} --content ${CONTENT} --out ${DIR}/${TEMPLATE}.yaml ${SCENE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "baking ${SCENE} failed (${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIR}/${TEMPLATE}.yaml ${CONTENT}/templates/${TEMPLATE}.yaml
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${CONTENT}/templates/${TEMPLATE}.yaml is not what ${SCENE} bakes to; bake it again with\n"
                      "  nav3d_bake --content ${CONTENT} --out ${CONTENT}/templates/${TEMPLATE}.yaml ${SCENE}")
endif()

# corvel_unity_build(<target>...): with CORVEL_UNITY on, the targets' sources are compiled in unity batches of
# CORVEL_UNITY_BATCH_SIZE. Only libraries take part: the test programs' files are many small anonymous-namespace
# worlds that would collide. CMake keeps a source with its own compile definitions or options out of the batches.
function(corvel_unity_build)
    if(CORVEL_UNITY)
        set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVEL_UNITY_BATCH_SIZE})
    endif()
endfunction()

# The family's libraries stand in layers; a library links only libraries of a
# lower layer. vek_check_layers() runs after every folder is added and stops the
# configuration on a link to the same layer or above, naming both libraries.
#
# Layer of each library, lowest first; the libraries of one layer are separated
# by commas (a library not listed is not checked):
set(VEK_LAYERS
  "vek_text"                                                    # 0 text files, Qt Core only
  "vek_platform"                                                # 1 thin layers over the system
  "vek_report,vek_cryptage"                                     # 2 report engine, encryption
  "vek_components"                                              # 3 shared widgets and data sets
  "vek_budget_shell,vek_logserver,vek_installer,vek_dbadmin,vek_dbremove,vek_launcher" # 4
  "vek_budget_entry,vek_budget_boarding,vek_budget_documents"   # 5 the budget program's features
  "vek_budget_exchange"                                         # 6 exchange, export, migration
  "vek_quillmar")                                               # 7 the budget program itself

function(vek_layer_of target out)
  set(rank 0)
  foreach(layer IN LISTS VEK_LAYERS)
    string(REPLACE "," ";" members "${layer}")
    if(target IN_LIST members)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every direct link of every listed library, checked against the layers.
function(vek_check_layers)
  foreach(layer IN LISTS VEK_LAYERS)
    string(REPLACE "," ";" members "${layer}")
    foreach(target IN LISTS members)
      if(NOT TARGET ${target})
        continue()
      endif()
      vek_layer_of(${target} own)
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface_links)
        vek_layer_of("${link}" other)
        if(NOT other STREQUAL "" AND other GREATER_EQUAL own)
          message(FATAL_ERROR "${target} (layer ${own}) links ${link} (layer ${other}): "
                              "a library links only libraries of a lower layer (cmake/VekLayers.cmake)")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

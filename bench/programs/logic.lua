local b = true
local x
local i = 0.0
while i < 2000000 do
    x = i < 0 or i >= 0 and b
    i = i + 1
end
print(x and 1 or 0)
